#pragma once

#include <QUrl>

namespace mp {

// Opens an address in the user's browser or mail program.
class BrowserOpener {
 public:
  virtual ~BrowserOpener() = default;
  // False when the address was refused or nothing could open it.
  virtual bool open(const QUrl& url) = 0;
};

}  // namespace mp
