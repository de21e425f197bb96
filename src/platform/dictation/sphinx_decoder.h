#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct ps_decoder_s;

namespace mp {

struct PocketSphinx;

// What decoding one buffer produced.
struct DecoderEvent {
  enum class Kind { Partial, Final, Level, Ended };
  Kind kind;
  QString words;
  double level = 0.0;
};

// One loaded PocketSphinx model deciding one listen request at a time. Not
// thread-aware: the recogniser keeps it on its worker thread.
class SphinxDecoder {
 public:
  using Event = DecoderEvent;

  // Loads the model in `dir` (acoustic model folder, language model and
  // dictionary named after the folder's tag); throws with a sentence.
  explicit SphinxDecoder(const QString& dir);
  ~SphinxDecoder();
  SphinxDecoder(const SphinxDecoder&) = delete;
  SphinxDecoder& operator=(const SphinxDecoder&) = delete;

  // Starts a listen request that ends after `pauseSamples` without speech or
  // `limitSamples` in all: the limits count audio, not wall time.
  void begin(std::int64_t pauseSamples, std::int64_t limitSamples);
  // Decodes one buffer: its level, a changed hypothesis, a phrase that ended,
  // and Ended once a limit is reached. Nothing after Ended.
  std::vector<Event> feed(const QByteArray& pcm);
  // Ends the request now, with the phrase heard so far.
  std::vector<Event> end();
  bool active() const { return _active; }

 private:
  void finishPhrase(std::vector<Event>& out);

  const PocketSphinx* _sphinx;
  ps_decoder_s* _ps = nullptr;
  bool _active = false;
  bool _inPhrase = false;
  QString _hypothesis;
  QByteArray _oddByte;
  std::int64_t _pauseSamples = 0;
  std::int64_t _limitSamples = 0;
  std::int64_t _heard = 0;
  std::int64_t _sinceSpeech = 0;
};

}  // namespace mp
