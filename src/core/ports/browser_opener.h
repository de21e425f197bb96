#pragma once

#include <QCoroTask>
#include <QUrl>

namespace mp {

// Opens an address in the user's browser or mail program.
class BrowserOpener {
 public:
  virtual ~BrowserOpener() = default;
  // False when the address was refused or nothing could open it.
  virtual QCoro::Task<bool> open(QUrl url) = 0;
};

}  // namespace mp
