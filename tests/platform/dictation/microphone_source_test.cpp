/*
 * Checks that MicrophoneSource, on a machine without an audio input, refuses to start with a
 * readable error.
 */
#include "platform/dictation/microphone_source.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

using namespace mp;

TEST(MicrophoneSource, WithoutAMicrophoneStartingFailsWithASentence) {
  if (!QMediaDevices::defaultAudioInput().isNull()) {
    std::printf("This machine has a microphone: the failure without one is not tested.\n");
    GTEST_SKIP() << "a microphone is connected";
  }
  MicrophoneSource source;
  try {
    source.start([](const QByteArray&) {}, [](const QString&) {});
    FAIL() << "started without a microphone";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "No microphone is connected.");
  }
  // Stopping must also work after a start that threw, when there is nothing to stop.
  EXPECT_NO_THROW(source.stop());
}
