/*
 * Manages the offline voice pack on disk and speaks with it. A download runs through fetching,
 * unpacking and checking, and ends by writing a marker file, which a later start takes as proof of
 * a complete pack. Removal raises a generation number that a running download compares after its
 * waits, so an outdated one cleans up without touching the status. Speech needs the ready status
 * and runs on a worker created on first use.
 */
#include "core/voice/local_voice.h"

#include "core/async/background.h"
#include "core/net/http_client.h"
#include "core/time/clock.h"
#include "core/voice/kokoro_speakers.h"
#include "core/voice/pack_download.h"
#include "core/voice/pack_unpacker.h"
#include "core/voice/tts_threads.h"
#include "core/voice/voice_worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <stdexcept>

namespace mp {
namespace {

constexpr qint64 kMaxDownloadBytes = 400LL * 1024 * 1024;
constexpr qint64 kMaxUnpackedBytes = 1024LL * 1024 * 1024;
const QString kMarker = QStringLiteral(".ready");

// The first file at the pack folder's top whose lower-cased name ends in ".onnx".
QString modelFileIn(const QString& packDir) {
  // Sorted by name, so the same file is picked each time if there are several.
  const QFileInfoList files = QDir(packDir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo& file : files)
    if (file.filePath().toLower().endsWith(u".onnx")) return file.filePath();
  return {};
}

}  // namespace

LocalVoice::LocalVoice(HttpClient& http, QUrl packBase, QString voicesFolder, NeuralVoiceEngineFactory engines)
    : _http(http), _packBase(std::move(packBase)), _voices(std::move(voicesFolder)), _engines(std::move(engines)) {}

LocalVoice::~LocalVoice() {
  if (_worker) _worker->close();
}

QUrl LocalVoice::packUrl() const {
  QUrl url = _packBase;
  QString path = url.path();
  // The slash is added only when missing, so a base path of "/models" and one of "/models/" lead
  // to the same address.
  if (!path.endsWith(u'/')) path += u'/';
  url.setPath(path + QString::fromLatin1(kPack) + QStringLiteral(".tar.bz2"));
  return url;
}

QString LocalVoice::packDir() const { return QDir(_voices).filePath(QString::fromLatin1(kPack)); }

QCoro::Task<> LocalVoice::init() {
  if (QFileInfo::exists(QDir(packDir()).filePath(kMarker))) {
    _status = LocalVoiceStatus::ready;
    notify();
  }
  co_return;
}

QCoro::Task<> LocalVoice::download() {
  if (_status == LocalVoiceStatus::ready || _status == LocalVoiceStatus::downloading ||
      _status == LocalVoiceStatus::unpacking)
    co_return;
  _status = LocalVoiceStatus::downloading;
  _progress = 0;
  _notifiedProgress = 0;
  _error.reset();
  notify();

  // Taken before the wait below, so a removal during that wait is noticed and the fetch never
  // starts.
  const std::uint64_t generation = _generation;
  // Copied before _operation is replaced, so downloads form a chain. After download, remove,
  // download, the second waits for the first to finish, since both write the same .part file.
  const Completion previous = _operation;
  Completion mine;
  _operation = mine;
  // A removed download may still be winding down; its files come next.
  co_await previous;

  const QString part = QDir(_voices).filePath(QString::fromLatin1(kPack) + QStringLiteral(".tar.bz2.part"));
  std::optional<QString> failure;
  if (generation == _generation) {
    try {
      co_await fetchAndUnpack(generation);
    } catch (const std::exception& e) {
      failure = plainDownloadError(e);
    }
  }
  // Must come before finish(): a waiting download may start as soon as it is told, and its new
  // .part file would be deleted.
  if (failure || generation != _generation) QFile::remove(part);
  mine.finish();
  if (generation != _generation) co_return;  // removed meanwhile: remove has told the listeners
  if (failure) {
    _status = LocalVoiceStatus::failed;
    _error = failure;
  }
  notify();
}

QCoro::Task<> LocalVoice::fetchAndUnpack(std::uint64_t generation) {
  if (!QDir().mkpath(_voices)) throw std::runtime_error("the voices folder could not be made");
  const QString archive = QDir(_voices).filePath(QString::fromLatin1(kPack) + QStringLiteral(".tar.bz2"));
  const QString part = archive + QStringLiteral(".part");

  HttpRequest request{
      .url = packUrl(),
      // No total deadline: a slow line may take hours; a dead one goes quiet.
      .deadline = days(365),
      .inactivity = seconds(60),
      .maxBodyBytes = kMaxDownloadBytes,
      .saveTo = part,
      .progress =
          [this, generation](qint64 received, qint64 total) {
            // A removal only changes the number; returning false here carries it to the running
            // transfer.
            if (generation != _generation) return false;
            onProgress(received, total);
            return true;
          },
  };
  const HttpResponse response = co_await _http.send(std::move(request));
  // By now remove may have set the status to missing; going on would overwrite it with unpacking.
  if (generation != _generation) co_return;
  if (response.status != 200)
    throw std::runtime_error("download failed (" + std::to_string(response.status) + ")");
  bool known = false;
  const qint64 length = response.header("Content-Length").toLongLong(&known);
  // A missing, unreadable or zero length falls back to the assumed size. Then 345,684,050 bytes
  // are enough, 99 % of 349,175,808 rounded up.
  const qint64 expected = known && length > 0 ? length : kPackBytes;
  if (downloadCutShort(response.size, expected)) throw std::runtime_error("download was cut short");

  _status = LocalVoiceStatus::unpacking;
  notify();
  // QFile::rename does not overwrite, so a leftover archive has to go first.
  QFile::remove(archive);
  if (!QFile::rename(part, archive)) throw std::runtime_error("the voice pack could not be saved");
  if (QFileInfo::exists(packDir())) QDir(packDir()).removeRecursively();
  co_await unpackInBackground(archive);
  if (generation != _generation) co_return;

  if (modelFileIn(packDir()).isEmpty()) throw std::runtime_error("the voice pack is incomplete");
  // Written last, after the model file was found: an interruption before this leaves a folder
  // without a marker, which init does not report as ready. Only the file's existence is tested,
  // not the time in it.
  QFile marker(QDir(packDir()).filePath(kMarker));
  if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      marker.write(Clock::instance().now().local().toString(Qt::ISODateWithMs).toUtf8()) < 0 || !marker.flush())
    throw std::runtime_error("the voice pack could not be saved");
  _status = LocalVoiceStatus::ready;
}

// The job gets copies of the paths because it runs on another thread. A failure is held back until
// the archive is deleted, so it goes whether the unpack worked or not.
QCoro::Task<> LocalVoice::unpackInBackground(QString archive) {
  std::exception_ptr failure;
  try {
    auto unpacked = runInBackground(
        [archive, voices = _voices] { unpackTopFolder(archive, voices, QString::fromLatin1(kPack), kMaxUnpackedBytes); },
        QStringLiteral("mirel-pindle-unpack"));
    co_await std::move(unpacked);
  } catch (...) {
    failure = std::current_exception();
  }
  QFile::remove(archive);
  if (failure) std::rethrow_exception(failure);
}

// Without a total the assumed pack size is used, and the clamp keeps a larger download at 1.0. The
// step is measured from the last reported value, so small gains add up until they reach 0.01.
void LocalVoice::onProgress(qint64 received, qint64 total) {
  const qint64 expected = total > 0 ? total : kPackBytes;
  _progress = std::clamp(static_cast<double>(received) / static_cast<double>(expected), 0.0, 1.0);
  if (_progress - _notifiedProgress >= 0.01) {
    _notifiedProgress = _progress;
    notify();
  }
}

QCoro::Task<> LocalVoice::remove() {
  // Comes first, so a download that resumes during the steps below already sees that it is
  // outdated. One still fetching is not waited for; it deletes its own .part file.
  ++_generation;
  if (_worker) {
    _worker->close();
    _worker.reset();
  }
  // An unpack cannot be stopped: let it end before its folder goes.
  if (_status == LocalVoiceStatus::unpacking) {
    const Completion running = _operation;
    co_await running;
  }
  if (QFileInfo::exists(packDir())) QDir(packDir()).removeRecursively();
  _status = LocalVoiceStatus::missing;
  notify();
}

QCoro::Task<QByteArray> LocalVoice::synth(QString text, QString speaker, double speed) {
  if (_status != LocalVoiceStatus::ready) throw std::runtime_error("The natural voice pack is not downloaded yet.");
  const QString lexicon = kokoroLexicon(speaker);
  if (!_worker) _worker = VoiceWorker::start(_engines);
  const QString model = modelFileIn(packDir());
  if (model.isEmpty()) throw std::runtime_error("the voice pack is incomplete");
  // Keeps the worker alive during the wait, since remove may reset _worker meanwhile. The next
  // synth after a removal and a new download starts a fresh one.
  const std::shared_ptr<VoiceWorker> worker = _worker;
  // A named job: GCC 12 destroys a temporary argument of a co_awaited call twice.
  VoiceJob job{.packDir = packDir(),
               .modelFile = model,
               .lexicon = lexicon,
               .text = text,
               .speakerId = kokoroSpeakerId(speaker),
               .threads = ttsThreads(qgetenv("MP_TTS_THREADS"), QThread::idealThreadCount()),
               .speed = speed};
  QByteArray wav = co_await worker->run(std::move(job));
  co_return wav;
}

}  // namespace mp
