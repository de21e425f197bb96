/*
 * Recognises speech by splitting the work between the UI thread and one worker. listen() posts
 * begin() to the decoder and starts the audio source; each buffer passes through decode() to the
 * worker, and the resulting events return through report() to the stored handlers. A session
 * number ties these hops together: the UI side compares it with _session, the worker with the
 * atomic _latest, so work queued for a replaced request is dropped. initialise() has to load a
 * model before listen() accepts a request.
 */
#include "platform/dictation/linux_recognizer.h"

#include "core/async/completion.h"
#include "platform/dictation/sphinx_decoder.h"

#include <QDir>
#include <QLocale>
#include <QMetaObject>

#include <exception>
#include <optional>
#include <stdexcept>

namespace mp {

namespace {
constexpr std::int64_t kSampleRate = 16000;

// Duration counts microseconds: 3 s is 3'000'000 * 16000 / 1'000'000 = 48000 samples. Multiplying
// before dividing keeps fractions of a second.
std::int64_t samplesIn(Duration d) { return d.count() * kSampleRate / 1'000'000; }

// "en-us" → "en-US"
QString localeIdOf(const QString& tag) {
  const auto parts = tag.split(QLatin1Char('-'));
  if (parts.size() != 2) return tag;
  return parts[0].toLower() + QLatin1Char('-') + parts[1].toUpper();
}

QString displayNameOf(const QString& id) {
  const QLocale locale(QString(id).replace(QLatin1Char('-'), QLatin1Char('_')));
  // QLocale falls back to the C locale for a name it does not know; the bare identifier is shown
  // then.
  if (locale.language() == QLocale::C) return id;
  return QLocale::languageToString(locale.language()) + QStringLiteral(" (") +
         QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
}
}  // namespace

LinuxRecognizer::LinuxRecognizer(AudioSource& source, QString modelRoot)
    : _source(source), _modelRoot(std::move(modelRoot)), _worker(new QObject) {
  _thread.setObjectName(QStringLiteral("speech recognition"));
  // Queued calls run in the thread their context object lives in, so this move is what takes the
  // posted jobs off the UI thread.
  _worker->moveToThread(&_thread);
  _thread.start();
}

LinuxRecognizer::~LinuxRecognizer() {
  _source.stop();
  // Sessions count up from 1, so -1 matches none and audio jobs still queued return without
  // decoding.
  _latest->store(-1);
  _thread.quit();
  _thread.wait();
  delete _worker;
  _decoder.reset();  // the worker has ended: nothing else touches it
}

QList<std::pair<RecognitionLocale, QString>> LinuxRecognizer::installed(const QString& modelRoot) {
  QList<std::pair<RecognitionLocale, QString>> out;
  const QDir root(modelRoot);
  // Sorted by name, which makes the fallback language in initialise() the alphabetically first
  // one.
  for (const QString& tag : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const QDir dir(root.filePath(tag));
    // A folder counts only with all three parts SphinxDecoder loads: for "en-us" these are en-us,
    // en-us.lm.bin and cmudict-en-us.dict inside it.
    if (!dir.exists(tag) || !dir.exists(tag + QStringLiteral(".lm.bin")) ||
        !dir.exists(QStringLiteral("cmudict-") + tag + QStringLiteral(".dict")))
      continue;
    const QString id = localeIdOf(tag);
    out.append({RecognitionLocale{id, displayNameOf(id)}, dir.path()});
  }
  return out;
}

void LinuxRecognizer::post(std::function<void()> job) {
  QMetaObject::invokeMethod(_worker, std::move(job), Qt::QueuedConnection);
}

QCoro::Task<> LinuxRecognizer::load(QString localeId, QString dir) {
  struct Outcome {
    Completion done;
    std::exception_ptr failure;
  };
  auto outcome = std::make_shared<Outcome>();
  post([this, dir, outcome] {
    try {
      // A constructor that throws never reaches the assignment, so the model loaded before stays
      // in use. While switching languages, both models are in memory until the assignment frees
      // the old one.
      auto decoder = std::make_unique<SphinxDecoder>(dir);
      _decoder = std::move(decoder);
    } catch (...) {
      outcome->failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&_ui, [outcome] { outcome->done.finish(outcome->failure); }, Qt::QueuedConnection);
  });
  Completion done = outcome->done;
  co_await done;
  _loadedLocale = localeId;
}

QCoro::Task<bool> LinuxRecognizer::initialise(ErrorHandler onError, StatusHandler onStatus) {
  _onError = std::move(onError);
  _onStatus = std::move(onStatus);
  // A repeated call only replaces the two handlers and keeps the loaded model.
  if (!_loadedLocale.isEmpty()) co_return true;
  const auto models = installed(_modelRoot);
  if (models.isEmpty()) co_return false;
  // English (United States) when installed, else the first language.
  auto chosen = models.front();
  for (const auto& m : models)
    if (m.first.id == QStringLiteral("en-US")) chosen = m;
  // Started in its own statement: GCC 12 destroys some temporaries of a
  // co_await expression twice.
  auto loading = load(chosen.first.id, chosen.second);
  co_await std::move(loading);
  co_return true;
}

QCoro::Task<> LinuxRecognizer::listen(ListenOptions options, ResultHandler onResult, LevelHandler onLevel) {
  if (_loadedLocale.isEmpty()) throw std::runtime_error("Speech recognition has not been initialised.");
  const QString wanted = options.locale.value_or(_loadedLocale);
  if (wanted != _loadedLocale) {
    std::optional<QString> dir;
    for (const auto& m : installed(_modelRoot))
      if (m.first.id == wanted) dir = m.second;
    if (!dir) throw std::runtime_error(("No speech model for " + wanted + " is installed.").toStdString());
    auto loading = load(wanted, *dir);
    co_await std::move(loading);
  }
  // A new request replaces the running one without reports of its end.
  _source.stop();
  // Taken from a counter that is never reset, so late work of an ended session cannot match a
  // newer one.
  const int session = ++_lastSession;
  _session = session;
  _latest->store(session);
  _onResult = std::move(onResult);
  _onLevel = std::move(onLevel);

  const std::int64_t pause = samplesIn(options.pauseFor);
  const std::int64_t limit = samplesIn(options.listenFor);
  // Posted before the source starts: the worker takes jobs in order, so begin() runs ahead of the
  // first feed().
  post([this, pause, limit] { _decoder->begin(pause, limit); });
  try {
    _source.start(
        [this, session](const QByteArray& pcm) {
          decode(session, [pcm](SphinxDecoder& decoder) { return decoder.feed(pcm); });
        },
        [this, session](const QString& message) {
          if (_session != session) return;
          _source.stop();
          _latest->store(0);
          if (_onError) _onError({.message = message, .permanent = true});
          endSession(session);
        });
  } catch (...) {
    // The caller gets the exception and no status is reported. The begin() already posted does no
    // harm, as the next one ends that utterance first.
    _session = 0;
    _latest->store(0);
    throw;
  }
  if (_onStatus) _onStatus(QStringLiteral("listening"));
}

void LinuxRecognizer::decode(int session, std::function<std::vector<SphinxDecoder::Event>(SphinxDecoder&)> step) {
  post([this, session, latest = _latest, step = std::move(step)] {
    if (latest->load() != session) return;  // a newer request, or shutting down
    auto events = step(*_decoder);
    if (events.empty()) return;
    // With _ui as the context, Qt discards reports still queued when this object is destroyed.
    QMetaObject::invokeMethod(
        &_ui, [this, session, events = std::move(events)] { report(session, events); }, Qt::QueuedConnection);
  });
}

void LinuxRecognizer::report(int session, const std::vector<SphinxDecoder::Event>& events) {
  using Kind = SphinxDecoder::Event::Kind;
  for (const auto& e : events) {
    // Tested for each event, because a handler called for one of them may start a new request
    // before the next.
    if (_session != session) return;  // stopped by a failure or replaced
    switch (e.kind) {
      case Kind::Level:
        if (_onLevel) _onLevel(e.level);
        break;
      case Kind::Partial:
      case Kind::Final:
        if (_onResult) _onResult({.words = e.words, .final = e.kind == Kind::Final});
        break;
      case Kind::Ended:
        endSession(session);
        break;
    }
  }
}

void LinuxRecognizer::endSession(int session) {
  if (_session != session) return;
  // Cleared before the handlers run, so a second call for the same session returns above and does
  // not repeat the closing statuses.
  _session = 0;
  _source.stop();
  if (_onStatus) _onStatus(QStringLiteral("notListening"));
  if (_onStatus) _onStatus(QStringLiteral("done"));
}

// Leaves _session and _latest as they are, so buffers already queued and the end() step still pass
// the worker's check. The call returns before the last result is delivered; the Ended event closes
// the session later through report().
QCoro::Task<> LinuxRecognizer::stop() {
  if (_session == 0) co_return;
  const int session = _session;
  _source.stop();
  // Audio already handed over is decoded first; the phrase heard so far comes back.
  decode(session, [](SphinxDecoder& decoder) { return decoder.end(); });
  co_return;
}

QCoro::Task<QList<RecognitionLocale>> LinuxRecognizer::locales() {
  QList<RecognitionLocale> out;
  for (const auto& m : installed(_modelRoot)) out.append(m.first);
  co_return out;
}

}  // namespace mp
