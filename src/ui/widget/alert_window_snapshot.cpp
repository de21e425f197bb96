/*
 * Reduces the active alerts to what the window shows: the first one, its size, and a count text.
 */
#include "ui/widget/alert_window_snapshot.h"

namespace mp {

AlertWindowSnapshot alertWindowSnapshot(const QList<ActiveAlertPtr>& active) {
  AlertWindowSnapshot s;
  if (active.isEmpty()) return s;
  s.first = active.first();
  s.large = s.first->profile.takeover && !s.first->missed;
  s.count = active.size();
  if (s.count >= 2) s.countText = QStringLiteral("%1 alerts").arg(s.count);
  return s;
}

}  // namespace mp
