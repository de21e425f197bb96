#pragma once

#include "core/async/completion.h"
#include "core/ports/system_voice.h"
#include "core/time/scheduler.h"
#include "core/voice/cloud_speaker.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace mp::test {

// A voice that "plays" each text for `playFor` of scheduler time, records what
// it was asked, and ends at once when stopped.
class FakePlayer {
 public:
  Duration playFor = seconds(2);
  QStringList spoken;  // texts whose playing started
  int stops = 0;
  bool playing() const { return _current.has_value(); }

 protected:
  QCoro::Task<> play(const QString& text);
  void stopNow();

 private:
  std::optional<Completion> _current;
  TimerId _timer = 0;
};

class FakeCloudSpeaker final : public CloudSpeaker, public FakePlayer {
 public:
  bool fail = false;  // every speak throws without playing
  std::vector<CloudSpeech> requests;

  QCoro::Task<> speak(CloudSpeech speech) override;
  QCoro::Task<> stop() override;
};

class FakeSystemVoice final : public SystemVoice, public FakePlayer {
 public:
  QStringList installed;
  double lastVolume = -1;

  QCoro::Task<> speak(QString text, int pauseMs, std::optional<QString> voiceName, double rate,
                      double volume) override;
  QCoro::Task<> stop() override;
  QCoro::Task<QStringList> voices() override;
};

}  // namespace mp::test
