/*
 * Calls the runner's channels by channel and method name through a ChannelHost and checks the
 * answers and the error sentences. Each call goes through run, which waits for the coroutine and
 * turns a ChannelError into an Outcome; call expects an answer and failure expects an error. The
 * audio and address tests put a fake player or a recording function behind the real channel, so
 * nothing is played or opened. The sentences are compared word for word, so a changed wording in a
 * channel has to be changed here too.
 */
#include "runner/channel_host.h"

#include "core/channels/channel_names.h"
#include "runner/channels/audio_playback_channel.h"
#include "runner/channels/open_address_channel.h"
#include "support/fake_audio_player.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace mp::runner {
namespace {

using mp::test::FakeAudioPlayback;

struct Outcome {
  QVariant value;
  QString error;  // the ChannelError's sentence; null when answered
};

// QCoro's waitFor does not pass exceptions on, so the failure is caught inside.
QCoro::Task<> captureOutcome(QCoro::Task<QVariant> task, Outcome& outcome) {
  // Only ChannelError becomes an outcome; an exception of another type still leaves this
  // coroutine.
  try {
    outcome.value = co_await std::move(task);
  } catch (const ChannelError& e) {
    outcome.error = e.message();
  }
}

Outcome run(ChannelRegistry& registry, const char* channel, const char* method, QVariantMap args = {}) {
  Outcome outcome;
  // The coroutine writes into `outcome` by reference. That holds because waitFor returns only
  // after the task is done, while this frame is still alive.
  QCoro::waitFor(captureOutcome(registry.invoke(QString::fromLatin1(channel), QString::fromLatin1(method), args), outcome));
  return outcome;
}

QVariant call(ChannelRegistry& registry, const char* channel, const char* method, QVariantMap args = {}) {
  const Outcome outcome = run(registry, channel, method, std::move(args));
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  // After an error the test goes on with an invalid QVariant, which converts to false or an empty
  // string.
  EXPECT_TRUE(outcome.error.isNull()) << outcome.error.toStdString();
  return outcome.value;
}

QString failure(ChannelRegistry& registry, const char* channel, const char* method, QVariantMap args = {}) {
  const Outcome outcome = run(registry, channel, method, std::move(args));
  // The marker differs from the error sentences, so a call that wrongly succeeds shows up as
  // "(answered)" in the test output instead of as an empty text.
  return outcome.error.isNull() ? QStringLiteral("(answered)") : outcome.error;
}

TEST(ChannelHost, RegistersTheDesktopChannelsInOrder) {
  ChannelHost host;
  registerDesktopChannels(host);
  // The list comparison includes the order, so registering the same channels in another sequence
  // fails too.
  EXPECT_EQ(host.names(), QStringList({QStringLiteral("audioPlayback"), QStringLiteral("localTimeZone"),
                                       QStringLiteral("speechRecognition"), QStringLiteral("openAddress")}));
}

TEST(ChannelHost, UnknownChannelsAndMethodsFail) {
  ChannelHost host;
  registerDesktopChannels(host);
  EXPECT_EQ(failure(host, "camera", "open"), QStringLiteral("no channel camera"));
  EXPECT_EQ(failure(host, channels::kLocalTimeZone, "offset"), QStringLiteral("unknown method offset"));
}

TEST(ChannelHost, AnswersTheLocalTimeZoneName) {
  ChannelHost host;
  registerDesktopChannels(host);
  // The zone changes after the channels were registered, so the name has to be read at the time of
  // the call and not when the channel is made.
  mp::test::ScopedTimeZone zone("America/New_York");
  EXPECT_EQ(call(host, channels::kLocalTimeZone, "name").toString(), QStringLiteral("America/New_York"));
}

TEST(ChannelHost, SpeechRecognitionIsNotAvailable) {
  ChannelHost host;
  registerDesktopChannels(host);
  for (const char* method : {"initialize", "listen", "stop", "locales"})
    EXPECT_EQ(failure(host, channels::kSpeechRecognition, method), QStringLiteral("not available")) << method;
}

// Puts a real AudioPlaybackChannel over a fake playback. The fake is handed to the channel and the
// channel to the host, so `_playback` is only a borrowed pointer, to be used while `_host` lives.
class AudioChannel : public testing::Test {
 protected:
  AudioChannel() {
    auto playback = std::make_unique<FakeAudioPlayback>();
    // Taken before the move below, which leaves `playback` empty.
    _playback = playback.get();
    _host.add(QString::fromLatin1(channels::kAudioPlayback), std::make_unique<AudioPlaybackChannel>(std::move(playback)));
  }
  QVariant audio(const char* method, QVariantMap args) { return call(_host, channels::kAudioPlayback, method, std::move(args)); }

  ChannelHost _host;
  FakeAudioPlayback* _playback;
};

TEST_F(AudioChannel, DrivesThePlayerNamedInTheCall) {
  const QString id = QStringLiteral("alert");
  EXPECT_TRUE(audio("create", {{QStringLiteral("player"), id}}).toBool());
  audio("setReleaseMode", {{QStringLiteral("player"), id}, {QStringLiteral("mode"), QStringLiteral("loop")}});
  audio("setVolume", {{QStringLiteral("player"), id}, {QStringLiteral("volume"), 0.25}});
  audio("play", {{QStringLiteral("player"), id}, {QStringLiteral("path"), QStringLiteral("/tmp/tone.wav")}});
  // The fake player is looked up by the same id as in the calls. The reference is kept, so the
  // later stop is seen on the same object.
  auto& player = _playback->fake(id);
  EXPECT_TRUE(player.playing());
  EXPECT_EQ(player.releaseMode(), AudioPlayer::ReleaseMode::Loop);
  EXPECT_DOUBLE_EQ(player.volume(), 0.25);
  EXPECT_EQ(player.source(), QStringLiteral("/tmp/tone.wav"));
  audio("stop", {{QStringLiteral("player"), id}});
  EXPECT_FALSE(player.playing());
  EXPECT_FALSE(_playback->has(QStringLiteral("other")));
}

TEST_F(AudioChannel, RefusesIncompleteCallsAndPassesPlayerFailuresOn) {
  // Without arguments the missing player is reported first; the following calls name a player and
  // so get to the checks of the method and its own arguments.
  EXPECT_EQ(failure(_host, channels::kAudioPlayback, "play", {}), QStringLiteral("no player"));
  const QVariantMap player{{QStringLiteral("player"), QStringLiteral("p")}};
  EXPECT_EQ(failure(_host, channels::kAudioPlayback, "play", player), QStringLiteral("no path"));
  // The sentence ends in a space because the missing mode is put into it as an empty text.
  EXPECT_EQ(failure(_host, channels::kAudioPlayback, "setReleaseMode", player), QStringLiteral("unknown release mode "));
  EXPECT_EQ(failure(_host, channels::kAudioPlayback, "pause", player), QStringLiteral("unknown method pause"));
  _playback->fake(QStringLiteral("p")).failOn(mp::test::FakeAudioPlayer::Op::Stop);
  // The sentence for a failing player is left open; the test asks only that the failure arrives as
  // a ChannelError and not as an answer.
  EXPECT_NE(failure(_host, channels::kAudioPlayback, "stop", player), QStringLiteral("(answered)"));
}

struct AddressCase {
  const char* url;
  bool allowed;
};

class OpenAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(OpenAddress, OpensOnlySafeSchemes) {
  QList<QUrl> opened;
  ChannelHost host;
  // Stands in for the desktop's opener: it records the address and reports success. `opened` is
  // declared before `host`, so it outlives the channel that holds this reference to it.
  host.add(QStringLiteral("open"), std::make_unique<OpenAddressChannel>([&](const QUrl& url) {
             opened.append(url);
             return true;
           }));
  const QVariantMap args{{QStringLiteral("url"), QString::fromUtf8(GetParam().url)}};
  if (GetParam().allowed) {
    EXPECT_TRUE(call(host, "open", "open", args).toBool());
    // ASSERT stops here on an empty list, before opened[0] is read.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), QUrl(QString::fromUtf8(GetParam().url)).toString());
  } else {
    EXPECT_EQ(failure(host, "open", "open", args), QStringLiteral("address not allowed"));
    // The refusal has to come before the opener is called, not only change the answer.
    EXPECT_TRUE(opened.isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Addresses, OpenAddress,
                         testing::Values(AddressCase{"https://example.org/help?q=1", true},
                                         AddressCase{"HTTPS://example.org/", true},
                                         AddressCase{"http://127.0.0.1:8080/callback", true},
                                         AddressCase{"http://localhost/x", true},
                                         AddressCase{"http://[::1]:9000/", true},
                                         AddressCase{"mailto:ann@example.org?subject=Hi", true},
                                         AddressCase{"http://example.org/", true},
                                         AddressCase{"HTTP://127.0.0.1.example.org/a?b=c", true},
                                         AddressCase{"https:///no-host", false},
                                         AddressCase{"http:///no-host", false},
                                         AddressCase{"webcal://example.org/a.ics", false},
                                         AddressCase{"data:text/html,<b>hi</b>", false},
                                         AddressCase{"file:///etc/passwd", false},
                                         AddressCase{"javascript:alert(1)", false},
                                         AddressCase{"ftp://example.org/", false},
                                         AddressCase{"/usr/bin/xterm", false},
                                         AddressCase{"", false}));

}  // namespace
}  // namespace mp::runner
