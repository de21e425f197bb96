/*
 * Feeds 16-bit samples to PocketSphinx and turns its answers into events. begin() resets the
 * counters and opens an utterance, feed() decodes one buffer, and end() closes the request, called
 * from outside or by feed() when a limit is reached. One request can span several utterances, as
 * each detected phrase end closes one and opens the next. While _active is false, feed() and end()
 * return no events.
 */
#include "platform/dictation/sphinx_decoder.h"

#include "core/dictation/dictation.h"
#include "core/libraries/on_demand_library.h"

#include <pocketsphinx.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mp {

// PocketSphinx, opened when the first model loads: most starts never dictate.
// Its base library's functions are found through it, as it loads that library.
struct PocketSphinx {
  OnDemandLibrary library{QStringLiteral("libpocketsphinx.so.3")};
  MP_LIBRARY_FUNCTION(library, cmd_ln_init);
  MP_LIBRARY_FUNCTION(library, cmd_ln_free_r);
  MP_LIBRARY_FUNCTION(library, ps_args);
  MP_LIBRARY_FUNCTION(library, ps_init);
  MP_LIBRARY_FUNCTION(library, ps_free);
  MP_LIBRARY_FUNCTION(library, ps_start_utt);
  MP_LIBRARY_FUNCTION(library, ps_process_raw);
  MP_LIBRARY_FUNCTION(library, ps_get_in_speech);
  MP_LIBRARY_FUNCTION(library, ps_get_hyp);
  MP_LIBRARY_FUNCTION(library, ps_end_utt);
};

namespace {

// A buffer of constant 16384 gives 16384 / 32768 = 0.5, and silence gives 0. The squares are
// summed as doubles because two full-scale ones already overflow a signed 32-bit integer.
double rmsLevel(const std::int16_t* samples, std::size_t n) {
  if (n == 0) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) sum += double(samples[i]) * samples[i];
  return std::clamp(std::sqrt(sum / double(n)) / 32768.0, 0.0, 1.0);
}
}  // namespace

SphinxDecoder::SphinxDecoder(const QString& dir) : _sphinx(onDemandFunctions<PocketSphinx>()) {
  if (!_sphinx) throw std::runtime_error(Dictation::kNotAvailable.toStdString());
  // The last path component names the model files, so `dir` must not end in a slash, which would
  // leave the tag empty.
  const QString tag = QFileInfo(dir).fileName();
  const QByteArray hmm = QDir(dir).filePath(tag).toLocal8Bit();
  const QByteArray lm = QDir(dir).filePath(tag + QStringLiteral(".lm.bin")).toLocal8Bit();
  const QByteArray dict = QDir(dir).filePath(QStringLiteral("cmudict-") + tag + QStringLiteral(".dict")).toLocal8Bit();
  cmd_ln_t* config = _sphinx->cmd_ln_init(nullptr, _sphinx->ps_args(), TRUE, "-hmm", hmm.constData(), "-lm",
                                          lm.constData(), "-dict", dict.constData(), "-logfn", "/dev/null", nullptr);
  if (config) {
    _ps = _sphinx->ps_init(config);
    _sphinx->cmd_ln_free_r(config);  // the decoder keeps its own reference
  }
  // Reached for a failed configuration as well as a failed decoder. The destructor does not run
  // after this, and _ps is null, so no decoder is left to free.
  if (!_ps) throw std::runtime_error("The speech model could not be loaded.");
}

SphinxDecoder::~SphinxDecoder() {
  if (_active) _sphinx->ps_end_utt(_ps);
  _sphinx->ps_free(_ps);
}

void SphinxDecoder::begin(std::int64_t pauseSamples, std::int64_t limitSamples) {
  if (_active) _sphinx->ps_end_utt(_ps);
  _pauseSamples = pauseSamples;
  _limitSamples = limitSamples;
  _heard = 0;
  _sinceSpeech = 0;
  _inPhrase = false;
  _hypothesis.clear();
  // A byte left from the previous request would shift every sample of this one by half.
  _oddByte.clear();
  _active = _sphinx->ps_start_utt(_ps) == 0;
}

void SphinxDecoder::finishPhrase(std::vector<Event>& out) {
  // Ended before the hypothesis is read, so the text is the final one. It can be empty when speech
  // was detected but no words were found.
  _sphinx->ps_end_utt(_ps);
  const char* hyp = _sphinx->ps_get_hyp(_ps, nullptr);
  out.push_back({.kind = Event::Kind::Final, .words = QString::fromUtf8(hyp ? hyp : "").trimmed()});
  _inPhrase = false;
  _hypothesis.clear();
}

std::vector<SphinxDecoder::Event> SphinxDecoder::feed(const QByteArray& pcm) {
  std::vector<Event> out;
  if (!_active) return out;
  // A sample may be split between two buffers.
  QByteArray bytes = _oddByte + pcm;
  // With 5 bytes, 2 samples are decoded and 1 byte is kept; 3 more bytes then make 4, again 2
  // samples.
  _oddByte = bytes.size() % 2 ? bytes.right(1) : QByteArray();
  const std::size_t n = std::size_t(bytes.size() / 2);
  if (n == 0) return out;
  const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.constData());
  out.push_back({.kind = Event::Kind::Level, .level = rmsLevel(samples, n)});

  _sphinx->ps_process_raw(_ps, samples, n, FALSE, FALSE);
  _heard += std::int64_t(n);
  if (_sphinx->ps_get_in_speech(_ps)) {
    _inPhrase = true;
    _sinceSpeech = 0;
    const char* hyp = _sphinx->ps_get_hyp(_ps, nullptr);
    const QString words = QString::fromUtf8(hyp ? hyp : "").trimmed();
    if (!words.isEmpty() && words != _hypothesis) {
      _hypothesis = words;
      out.push_back({.kind = Event::Kind::Partial, .words = words});
    }
  } else {
    _sinceSpeech += std::int64_t(n);
    if (_inPhrase) {
      // The speech detector heard the phrase end: deliver it and listen on.
      finishPhrase(out);
      _sphinx->ps_start_utt(_ps);
    }
  }
  // Silence counts from the start of the request too. With a pause of 48000 samples and silent
  // buffers of 1600, the 30th buffer ends it. Limits are tested after a whole buffer, so a request
  // can run over by part of one.
  if (_sinceSpeech >= _pauseSamples || _heard >= _limitSamples) {
    auto rest = end();
    out.insert(out.end(), rest.begin(), rest.end());
  }
  return out;
}

std::vector<SphinxDecoder::Event> SphinxDecoder::end() {
  std::vector<Event> out;
  if (!_active) return out;
  if (_inPhrase)
    finishPhrase(out);
  else
    _sphinx->ps_end_utt(_ps);
  _active = false;
  out.push_back({.kind = Event::Kind::Ended});
  return out;
}

}  // namespace mp
