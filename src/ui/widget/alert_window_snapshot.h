#pragma once

#include "core/alerts/active_alert.h"

#include <QList>
#include <QString>

namespace mp {

// The alert window: the newest active alert and how many wait.
struct AlertWindowSnapshot {
  // Null without an active alert: the window's content is an empty box.
  ActiveAlertPtr first;
  // Take-over size: the alert's profile asks for it and it was not raised as missed.
  bool large = false;
  qsizetype count = 0;
  // "2 alerts" from two alerts on, with "Dismiss all"; empty otherwise.
  QString countText;

  bool empty() const { return !first; }
};

// `active` newest first, as the state keeps it.
AlertWindowSnapshot alertWindowSnapshot(const QList<ActiveAlertPtr>& active);

}  // namespace mp
