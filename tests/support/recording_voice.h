#pragma once

#include "core/async/spawn.h"
#include "core/settings/settings.h"
#include "core/voice/voice_router.h"
#include "support/fakes/fake_speakers.h"

#include <QCoreApplication>
#include <QStringList>

namespace mp::test {

// The real voice router over fake speakers, recording each stop: "user" when
// the cut-off hook heard of it (a stop by the user), "quiet" otherwise.
struct RecordingVoice {
  RecordingVoice() {
    router.onStopped = [this](const QString& source, Duration) { cutOffs << source; };
  }

  // Starts an unasked read-out of `source` and lets it begin playing.
  void startTalking(const QString& source = QStringLiteral("phone")) {
    Settings s;
    s.readWordsOther = 0;
    spawn(router.speak(QStringLiteral("Something to say"), s, {.source = source}), QStringLiteral("test speak"));
    QCoreApplication::processEvents();
  }
  int stops() const { return system.stops; }

  FakeCloudSpeaker cloud;
  FakeSystemVoice system;
  VoiceRouter router{VoiceChoice(nullptr, [] { return false; }), cloud, system};
  QStringList cutOffs;  // sources of read-outs the user stopped
};

}  // namespace mp::test
