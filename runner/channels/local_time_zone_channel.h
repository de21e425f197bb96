#pragma once

#include "runner/channel.h"

namespace mp::runner {

// "name": the IANA name of the system's local time zone.
class LocalTimeZoneChannel final : public Channel {
 public:
  QCoro::Task<QVariant> invoke(QString method, QVariant args) override;
};

}  // namespace mp::runner
