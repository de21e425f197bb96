#pragma once

#include <QCoroTask>

#include <QString>
#include <QVariant>

namespace mp::runner {

// One desktop facility behind a named channel. A refused or unknown call
// fails with mp::ChannelError.
class Channel {
 public:
  virtual ~Channel() = default;
  virtual QCoro::Task<QVariant> invoke(QString method, QVariant args) = 0;
};

}  // namespace mp::runner
