#pragma once

#include <QCoroTask>
#include <QString>

namespace mp {

// The system clipboard, for plain text.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Puts `text` on the clipboard; false when it could not be set.
  virtual QCoro::Task<bool> setText(QString text) = 0;
};

}  // namespace mp
