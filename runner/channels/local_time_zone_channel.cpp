/*
 * Answers "name" with the system time zone's id as text and refuses other methods with
 * ChannelError.
 */
#include "runner/channels/local_time_zone_channel.h"

#include "core/channels/channel_registry.h"

#include <QTimeZone>

namespace mp::runner {

QCoro::Task<QVariant> LocalTimeZoneChannel::invoke(QString method, QVariant /*args*/) {
  if (method != QLatin1String("name")) throw ChannelError(QStringLiteral("unknown method ") + method);
  co_return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

}  // namespace mp::runner
