#include "platform/audio/qt_audio_playback.h"

#include "core/async/completion.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <algorithm>
#include <QLoggingCategory>

namespace mp {

namespace {
Q_LOGGING_CATEGORY(lcAudio, "mp.audio")
}  // namespace

struct QtAudioPlayer::EndWait {
  Completion done;
  bool reachedEnd = false;
};

QtAudioPlayer::QtAudioPlayer(QString playerId)
    : _playerId(std::move(playerId)),
      _output(std::make_unique<QAudioOutput>()),
      _player(std::make_unique<QMediaPlayer>()) {
  _player->setAudioOutput(_output.get());
  QObject::connect(_player.get(), &QMediaPlayer::errorOccurred, _player.get(),
                   [this](QMediaPlayer::Error, const QString& text) {
                     qCWarning(lcAudio, "audio playback failed: %s: %s", qUtf8Printable(_playerId),
                               qUtf8Printable(text));
                     _failed = true;
                     endWait(false);
                   });
  QObject::connect(_player.get(), &QMediaPlayer::mediaStatusChanged, _player.get(),
                   [this](QMediaPlayer::MediaStatus status) {
                     // A file that cannot be decoded ends the wait as a failure.
                     if (status == QMediaPlayer::InvalidMedia) {
                       _failed = true;
                       endWait(false);
                     }
                     if (status != QMediaPlayer::EndOfMedia) return;
                     endWait(true);
                     restartIfLooping();
                   });
}

QtAudioPlayer::~QtAudioPlayer() {
  // The player refers to the output: detach it before either goes.
  _player->stop();
  _player->setAudioOutput(nullptr);
}

void QtAudioPlayer::setReleaseMode(ReleaseMode mode) {
  _mode = mode;
  _player->setLoops(mode == ReleaseMode::Loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

void QtAudioPlayer::restartIfLooping() {
  // A backend that ignores the loop count ends the file anyway: start it again.
  if (_mode == ReleaseMode::Loop) _player->play();
}

void QtAudioPlayer::setVolume(double volume) {
  _output->setVolume(static_cast<float>(std::clamp(volume, 0.0, 1.0)));
}

void QtAudioPlayer::play(const QString& path) {
  endWait(false);
  _player->stop();
  // Qt's FFmpeg backend crashes its render thread on a missing device: without
  // one nothing plays, as when a file cannot be played.
  if (QMediaDevices::audioOutputs().isEmpty()) {
    qCWarning(lcAudio, "audio playback failed: %s: no audio output device", qUtf8Printable(_playerId));
    return;
  }
  _failed = false;
  _player->setSource(QUrl::fromLocalFile(path));
  _player->play();
}

void QtAudioPlayer::stop() {
  endWait(false);
  _player->stop();
}

void QtAudioPlayer::setPlaybackRate(double rate) { _player->setPlaybackRate(rate); }

void QtAudioPlayer::endWait(bool reachedEnd) {
  if (!_endWait) return;
  const auto wait = std::move(_endWait);
  wait->reachedEnd = reachedEnd;
  wait->done.finish();
}

QCoro::Task<bool> QtAudioPlayer::playToEnd(QString path) {
  play(path);
  if (QMediaDevices::audioOutputs().isEmpty()) co_return false;
  // The failure may have come while the source was set.
  if (_failed) co_return false;
  auto wait = std::make_shared<EndWait>();
  _endWait = wait;
  co_await wait->done;
  co_return wait->reachedEnd;
}

bool QtAudioPlayer::isPlaying() const { return _player->playbackState() == QMediaPlayer::PlayingState; }

QtAudioPlayback::QtAudioPlayback() { selectBackend(); }

void QtAudioPlayback::selectBackend() {
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

AudioPlayer& QtAudioPlayback::player(const QString& playerId) {
  auto& slot = _players[playerId];
  if (!slot) slot = std::make_unique<QtAudioPlayer>(playerId);
  return *slot;
}

bool QtAudioPlayback::hasOutputDevice() {
  selectBackend();
  return !QMediaDevices::audioOutputs().isEmpty();
}

}  // namespace mp
