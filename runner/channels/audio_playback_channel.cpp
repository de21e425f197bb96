#include "runner/channels/audio_playback_channel.h"

#include "core/channels/channel_registry.h"

namespace mp::runner {

QCoro::Task<QVariant> AudioPlaybackChannel::invoke(QString /*method*/, QVariant /*args*/) {
  throw ChannelError(QStringLiteral("not available"));
  co_return {};
}

}  // namespace mp::runner
