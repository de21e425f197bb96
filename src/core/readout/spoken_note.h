#pragma once

#include <QString>

namespace mp {

// One phone notification as it is read aloud.
struct SpokenNote {
  // The phone app's name.
  QString app;
  // The app's name when the notification has none.
  QString title;
  QString text;
};

}  // namespace mp
