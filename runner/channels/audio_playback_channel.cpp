/*
 * Turns method names and a map of arguments into calls on players of the playback service. The
 * method that waits for a file to finish is handled in the coroutine itself; the others go through
 * one synchronous function that returns true or throws. Arguments are checked before the player is
 * told to do anything.
 */
#include "runner/channels/audio_playback_channel.h"

#include "core/channels/channel_registry.h"
#include "core/ports/audio_playback.h"

#include <exception>

namespace mp::runner {

namespace {

QVariant call(AudioPlayback& playback, const QString& method, const QVariantMap& args) {
  const QString id = args.value(QStringLiteral("player")).toString();
  if (id.isEmpty()) throw ChannelError(QStringLiteral("no player"));
  AudioPlayer& player = playback.player(id);
  // The lookup above, which every method here shares, is all this one does.
  if (method == QLatin1String("create")) return true;
  if (method == QLatin1String("setReleaseMode")) {
    const QString mode = args.value(QStringLiteral("mode")).toString();
    if (mode == QLatin1String("loop")) player.setReleaseMode(AudioPlayer::ReleaseMode::Loop);
    else if (mode == QLatin1String("stop")) player.setReleaseMode(AudioPlayer::ReleaseMode::Stop);
    else throw ChannelError(QStringLiteral("unknown release mode ") + mode);
    return true;
  }
  if (method == QLatin1String("setVolume")) {
    // A missing or non-numeric value leaves ok false and is refused instead of passing as 0. Text
    // such as "0.5" converts and is accepted. The range is not checked here.
    bool ok = false;
    const double volume = args.value(QStringLiteral("volume")).toDouble(&ok);
    if (!ok) throw ChannelError(QStringLiteral("no volume"));
    player.setVolume(volume);
    return true;
  }
  if (method == QLatin1String("play")) {
    const QString path = args.value(QStringLiteral("path")).toString();
    if (path.isEmpty()) throw ChannelError(QStringLiteral("no path"));
    player.play(path);
    return true;
  }
  if (method == QLatin1String("stop")) {
    player.stop();
    return true;
  }
  if (method == QLatin1String("setPlaybackRate")) {
    bool ok = false;
    const double rate = args.value(QStringLiteral("rate")).toDouble(&ok);
    if (!ok) throw ChannelError(QStringLiteral("no rate"));
    player.setPlaybackRate(rate);
    return true;
  }
  throw ChannelError(QStringLiteral("unknown method ") + method);
}

}  // namespace

AudioPlaybackChannel::AudioPlaybackChannel(std::unique_ptr<AudioPlayback> playback) : _playback(std::move(playback)) {}

// Defined here because the header only forward-declares AudioPlayback, and unique_ptr needs the
// complete type to delete it.
AudioPlaybackChannel::~AudioPlaybackChannel() = default;

QCoro::Task<QVariant> AudioPlaybackChannel::invoke(QString method, QVariant args) {
  // Answers when the file ended (true) or was stopped or replaced (false).
  if (method == QLatin1String("playToEnd")) {
    const QVariantMap map = args.toMap();
    const QString id = map.value(QStringLiteral("player")).toString();
    const QString path = map.value(QStringLiteral("path")).toString();
    if (id.isEmpty() || path.isEmpty()) throw ChannelError(QStringLiteral("no player or path"));
    // id and path are locals of this coroutine, so they stay alive until the wait below is over.
    auto playing = _playback->player(id).playToEnd(path);
    const bool ended = co_await std::move(playing);
    co_return ended;
  }
  try {
    co_return call(*_playback, method, args.toMap());
  } catch (const ChannelError&) {
    // Refusals from call() keep their own text; this handler has to stand before the general one.
    throw;
  } catch (const std::exception& e) {
    // The player's own failure, passed on as the channel's answer.
    throw ChannelError(QString::fromUtf8(e.what()));
  }
}

}  // namespace mp::runner
