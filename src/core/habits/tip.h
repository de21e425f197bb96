#pragma once

#include <QString>

#include <functional>

namespace mp {

struct Settings;

// One setting suggestion of the habit advisor; never stored.
struct Tip {
  QString id;      // the kind of change and its value ("snooze:10"); declines are kept by it
  QString title;
  QString text;    // what was noticed and what the change would do
  QString button;  // the apply button's label
  QString icon;    // "schedule", "alarm", "voice", "quiet", "snooze", "sun", "phone" or "email"
  // Makes the change on the given settings; the caller saves them.
  std::function<void(Settings&)> apply;
};

}  // namespace mp
