/*
 * Refuses every call, whatever its method or arguments.
 */
#include "runner/channels/speech_recognition_channel.h"

#include "core/channels/channel_registry.h"

namespace mp::runner {

QCoro::Task<QVariant> SpeechRecognitionChannel::invoke(QString /*method*/, QVariant /*args*/) {
  throw ChannelError(QStringLiteral("not available"));
  // Not reached, but it makes this function a coroutine, so the error arrives through the task.
  co_return {};
}

}  // namespace mp::runner
