#include "platform/channels/runner_channels.h"

#include "core/async/spawn.h"
#include "core/channels/channel_names.h"
#include "core/channels/channel_registry.h"

#include <QVariantMap>

namespace mp {

// A player whose calls go to the audio channel in order; a failing call is
// printed, as a failing local player's would be.
class RunnerChannels::Player final : public AudioPlayer {
 public:
  Player(ChannelRegistry& channels, QString id) : _channels(channels), _id(std::move(id)) {
    _call(QStringLiteral("create"), {});
  }
  QString playerId() const override { return _id; }
  void setReleaseMode(ReleaseMode mode) override {
    _call(QStringLiteral("setReleaseMode"),
          {{QStringLiteral("mode"), mode == ReleaseMode::Loop ? QStringLiteral("loop") : QStringLiteral("stop")}});
  }
  void setVolume(double volume) override { _call(QStringLiteral("setVolume"), {{QStringLiteral("volume"), volume}}); }
  void play(const QString& path) override { _call(QStringLiteral("play"), {{QStringLiteral("path"), path}}); }
  void stop() override { _call(QStringLiteral("stop"), {}); }
  void setPlaybackRate(double rate) override { _call(QStringLiteral("setPlaybackRate"), {{QStringLiteral("rate"), rate}}); }
  QCoro::Task<bool> playToEnd(QString path) override {
    const QString method = QStringLiteral("playToEnd");
    const QVariantMap args{{QStringLiteral("player"), _id}, {QStringLiteral("path"), path}};
    auto call = _channels.invoke(QString::fromLatin1(channels::kAudioPlayback), method, args);
    const QVariant answer = co_await std::move(call);
    co_return answer.toBool();
  }

 private:
  void _call(const QString& method, QVariantMap args) {
    args.insert(QStringLiteral("player"), _id);
    spawn(_send(_channels.invoke(QString::fromLatin1(channels::kAudioPlayback), method, args)),
          QStringLiteral("audio playback failed: ") + _id);
  }
  static QCoro::Task<> _send(QCoro::Task<QVariant> call) { co_await std::move(call); }

  ChannelRegistry& _channels;
  QString _id;
};

RunnerChannels::RunnerChannels(ChannelRegistry& channels) : _channels(channels) {}

RunnerChannels::~RunnerChannels() = default;

AudioPlayer& RunnerChannels::player(const QString& playerId) {
  auto& slot = _players[playerId];
  if (!slot) slot = std::make_unique<Player>(_channels, playerId);
  return *slot;
}

QCoro::Task<bool> RunnerChannels::open(QUrl url) {
  // Made before the co_await: GCC 12 rejects QStringLiteral inside one.
  const QString method = QStringLiteral("open");
  // Fully encoded: the runner reads it strictly, and the pretty form would
  // carry the spaces of a query (the sign-in's device name) unencoded.
  const QVariantMap args{{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}};
  try {
    const QVariant answer = co_await _channels.invoke(QString::fromLatin1(channels::kOpenAddress), method, args);
    co_return answer.toBool();
  } catch (const ChannelError&) {
    // Refused by the runner's address check.
    co_return false;
  }
}

QCoro::Task<> RunnerChannels::requestRelaunch() {
  const QString method = QStringLiteral("request");
  auto asked = _channels.invoke(QString::fromLatin1(channels::kRelaunch), method, QVariant());
  co_await std::move(asked);
}

}  // namespace mp
