/*
 * Formats times for the assistant as local wall-clock text.
 */
#include "core/assistant/local_iso_time.h"

namespace mp {

QString localIso(Time at) {
  QString text = at.local().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
  // The remainder of a negative number is negative or zero, so it is shifted up: -1 gives (-1 +
  // 1000) % 1000 = 999.
  const std::int64_t micros = ((at.us() % 1000) + 1000) % 1000;
  if (micros != 0) text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
  return text;
}

int wholeOffsetHours(Time at) { return at.local().offsetFromUtc() / 3600; }

}  // namespace mp
