/*
 * Words a duration for speech, in whole minutes below an hour and in hours with leftover minutes
 * above.
 */
#include "core/state/app_state.h"

using namespace Qt::StringLiterals;

namespace mp {

namespace {

QString counted(std::int64_t n, const QString& unit) {
  return QString::number(n) + u' ' + unit + (n == 1 ? QString() : u"s"_s);
}

}  // namespace

QString AppState::_sayIn(Duration d) {
  // Part minutes are dropped: 59 seconds is "now", 125 minutes "in 2 hours and 5 minutes".
  const std::int64_t m = std::chrono::duration_cast<minutes>(d).count();
  if (m < 1) return u"now"_s;
  if (m < 60) return u"in "_s + counted(m, u"minute"_s);
  const std::int64_t h = m / 60;
  const std::int64_t r = m - 60 * h;
  QString text = u"in "_s + counted(h, u"hour"_s);
  if (r > 0) text += u" and "_s + counted(r, u"minute"_s);
  return text;
}

}  // namespace mp
