/*
 * Records a relaunch request in a flag the creator owns, which must therefore outlive every call
 * made here.
 */
#include "runner/channels/relaunch_channel.h"

#include "core/channels/channel_registry.h"

namespace mp::runner {

QCoro::Task<QVariant> RelaunchChannel::invoke(QString method, QVariant /*args*/) {
  if (method != QLatin1String("request")) throw ChannelError(QStringLiteral("unknown method ") + method);
  _requested = true;
  co_return true;
}

}  // namespace mp::runner
