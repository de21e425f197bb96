/*
 * Flattens and shortens outside text for the assistant's context.
 */
#include "core/assistant/one_line.h"

namespace mp {

QString oneLine(QString text) {
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    // Replaced one for one, so the length stays the same and CR LF becomes two blanks.
    if (u == u'\r' || u == u'\n' || u == 0x2028 || u == 0x2029) c = QLatin1Char(' ');
  }
  return text;
}

QString cutTo(const QString& text, qsizetype max) {
  if (text.size() <= max) return text;
  // The "…" comes on top of `max`.
  return text.left(max) + QChar(0x2026);
}

}  // namespace mp
