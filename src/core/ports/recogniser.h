#pragma once

#include <QCoroTask>
#include <QString>

namespace mp {

// Speech recognition for dictation.
class Recogniser {
 public:
  virtual ~Recogniser() = default;
  // Whether this computer can recognise speech at all.
  virtual bool available() const = 0;
  // Listens until stop() or silence; completes with the text heard, items of a
  // list separated by U+2028.
  virtual QCoro::Task<QString> listen() = 0;
  // Ends the current listen(); safe to call when not listening.
  virtual void stop() = 0;
};

}  // namespace mp
