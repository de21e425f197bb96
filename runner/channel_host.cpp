/*
 * Routes each call by channel name: first to a handler the application has served, then to the
 * runner's own channel, and to a ChannelError when neither matches. The application can only serve
 * names that are already registered, so channels must be added before handlers are set.
 */
#include "runner/channel_host.h"

#include "core/channels/channel_names.h"
#include "platform/audio/qt_audio_playback.h"
#include "runner/channels/audio_playback_channel.h"
#include "runner/channels/local_time_zone_channel.h"
#include "runner/channels/open_address_channel.h"
#include "runner/channels/speech_recognition_channel.h"

namespace mp::runner {

// Duplicate names are not refused here, but invoke takes the first match, so a second channel
// under the same name would not be reached.
void ChannelHost::add(QString name, std::unique_ptr<Channel> channel) {
  _channels.emplace_back(std::move(name), std::move(channel));
}

QStringList ChannelHost::names() const {
  QStringList names;
  for (const auto& [name, channel] : _channels) names.append(name);
  return names;
}

// A name keeps at most one handler, since a later one replaces the earlier. An empty handler stays
// in the list but invoke skips it, so calls go back to the runner's own channel.
bool ChannelHost::serve(QString channel, Handler handler) {
  if (!names().contains(channel)) return false;
  for (auto& [name, served] : _served)
    if (name == channel) {
      served = std::move(handler);
      return true;
    }
  _served.emplace_back(std::move(channel), std::move(handler));
  return true;
}

QCoro::Task<QVariant> ChannelHost::invoke(QString channel, QString method, QVariant args) {
  for (const auto& [name, handler] : _served) {
    if (name == channel && handler) {
      // A copy: the handler may be replaced while this call waits.
      const Handler call = handler;
      auto answering = call(std::move(method), std::move(args));
      co_return co_await std::move(answering);
    }
  }
  for (const auto& [name, target] : _channels) {
    if (name == channel) co_return co_await target->invoke(std::move(method), std::move(args));
  }
  throw ChannelError(QStringLiteral("no channel ") + channel);
}

void registerDesktopChannels(ChannelHost& host) {
  host.add(QString::fromLatin1(channels::kAudioPlayback), std::make_unique<AudioPlaybackChannel>(std::make_unique<QtAudioPlayback>()));
  host.add(QString::fromLatin1(channels::kLocalTimeZone), std::make_unique<LocalTimeZoneChannel>());
  host.add(QString::fromLatin1(channels::kSpeechRecognition), std::make_unique<SpeechRecognitionChannel>());
  host.add(QString::fromLatin1(channels::kOpenAddress), std::make_unique<OpenAddressChannel>());
}

}  // namespace mp::runner
