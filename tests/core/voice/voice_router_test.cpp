/*
 * Runs the speech queue of VoiceRouter on fake time, with recording fakes for the cloud and system
 * voices. A request is spawned and not awaited, so a test can advance the clock step by step and
 * see who is talking. The router's callbacks and signal are collected in lists, which makes the
 * order of starts, ends and reported stops comparable. Without a pack or a stored key, requests
 * end up at the system voice, which most tests rely on.
 */
#include "core/voice/voice_router.h"

#include "core/async/spawn.h"
#include "core/store/secretbox_protector.h"
#include "core/store/secrets.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/fakes/fake_speakers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mp;
using mp::test::FakeTime;

namespace {

class VoiceRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QByteArray key = SecretboxProtector::newKey();
    secrets = test::await(Secrets::open(
        _dir.path(), std::make_shared<SecretboxProtector>([key](bool) { return std::optional<QByteArray>(key); })));
    // The router is declared after the speakers, the secrets and the fake clock, so it is
    // destroyed before them.
    router = std::make_unique<VoiceRouter>(VoiceChoice(secrets.get(), [this] { return packReady; }), cloud, system);
    router->onSpoke = [this](const QString& source) { spokeSources.append(source); };
    router->onStopped = [this](const QString& source, Duration elapsed) { stopped.emplace_back(source, elapsed); };
    // Stores the source at the moment of each change, with "-" for silence.
    QObject::connect(router.get(), &VoiceRouter::talkingChanged, router.get(),
                     [this] { talkingSeen.append(router->talking().value_or("-")); });
    settings.readWordsAlert = 0;  // the stored default caps at one word
    settings.readWordsOther = 0;
  }

  // Starts a request without waiting; returns whether it ended.
  std::shared_ptr<bool> say(const QString& text, SpeakOptions options = {}) {
    // Shared with the coroutine, which may still set it after the caller has dropped the result.
    auto ended = std::make_shared<bool>(false);
    // The lambda captures nothing and takes its data as parameters on purpose. Parameters are
    // copied into the coroutine frame, while captures would live in the temporary lambda, which is
    // gone at the end of this statement.
    spawn(
        [](VoiceRouter* r, QString t, Settings s, SpeakOptions o, std::shared_ptr<bool> e) -> QCoro::Task<> {
          co_await r->speak(t, s, o);
          *e = true;
        }(router.get(), text, settings, options, ended),
        "test speak");
    return ended;
  }
  void stop(bool byUser = true) { spawn(router->stop(byUser), "test stop"); }

  FakeTime time;
  QTemporaryDir _dir;
  std::shared_ptr<Secrets> secrets;
  test::FakeCloudSpeaker cloud;
  test::FakeSystemVoice system;
  std::unique_ptr<VoiceRouter> router;
  Settings settings;
  bool packReady = false;
  QStringList spokeSources;
  QStringList talkingSeen;
  std::vector<std::pair<QString, Duration>> stopped;
};

TEST_F(VoiceRouterTest, SpeaksInOrderOneAfterAnother) {
  auto first = say("one", {.source = "alert"});
  auto second = say("two", {.source = "narration"});
  EXPECT_EQ(system.spoken, QStringList({"one"}));
  EXPECT_EQ(router->talking(), QString("alert"));
  // Two seconds are enough for one text to finish and the next to start in the same advance.
  time.advance(seconds(2));
  EXPECT_TRUE(*first);
  EXPECT_EQ(system.spoken, QStringList({"one", "two"}));
  EXPECT_EQ(router->talking(), QString("narration"));
  time.advance(seconds(2));
  EXPECT_TRUE(*second);
  EXPECT_EQ(router->talking(), std::nullopt);
  EXPECT_EQ(spokeSources, QStringList({"alert", "narration"}));
  // Silence is signalled between two queued texts, not just after the last one.
  EXPECT_EQ(talkingSeen, QStringList({"alert", "-", "narration", "-"}));
}

TEST_F(VoiceRouterTest, BlankTextIsNeverQueued) {
  auto ended = say(" \n\t ");
  EXPECT_TRUE(*ended);
  EXPECT_TRUE(system.spoken.isEmpty());
  // A blank text ends its request at once and does not even signal a change of talking.
  EXPECT_TRUE(talkingSeen.isEmpty());
}

TEST_F(VoiceRouterTest, VoiceModeDecidesWhatMaySpeak) {
  settings.voiceHere = VoiceHere::asked;
  // In asked mode this unasked line is dropped, whereas the summary passes as asked and the urgent
  // one as an interrupt, although it is not marked as asked.
  say("alert line", {.source = "alert"});
  say("summary", {.asked = true, .source = "narration"});
  time.advance(seconds(3));
  say("urgent", {.interrupt = true});
  time.advance(seconds(3));
  EXPECT_EQ(system.spoken, QStringList({"summary", "urgent"}));

  settings.voiceHere = VoiceHere::off;
  system.spoken.clear();
  say("asked", {.asked = true});
  say("preview", {.preview = voiceCatalogue()[11]});  // no OpenAI key: the system voice speaks it
  time.advance(seconds(3));
  EXPECT_EQ(system.spoken, QStringList({"preview"}));
}

TEST_F(VoiceRouterTest, AWaitingRepeatIsDroppedButCanQueueAgainOnceStarted) {
  say("playing");
  auto repeat1 = say("same");
  auto repeat2 = say("same");
  // The later copy is the one dropped; the first keeps its place in the queue.
  EXPECT_TRUE(*repeat2) << "dropped at once";
  EXPECT_FALSE(*repeat1);
  time.advance(seconds(2));  // "same" starts
  // The earlier copy is now playing and no longer waiting, so this one is queued and spoken again.
  auto again = say("same");
  time.advance(seconds(5));
  EXPECT_TRUE(*again);
  EXPECT_EQ(system.spoken, QStringList({"playing", "same", "same"}));
}

TEST_F(VoiceRouterTest, AnInterruptStopsTheReadOutAndDropsTheWaiting) {
  // Long enough that the read-out is still running when the interrupt arrives after 5 seconds.
  system.playFor = seconds(60);
  say("long phone read-out", {.source = "phone"});
  auto waiting = say("waiting", {.source = "email"});
  time.advance(seconds(5));
  say("now", {.interrupt = true});
  // Runs what is already due without moving the clock, so the dropped request has to end right
  // away.
  time.runDue();
  EXPECT_TRUE(*waiting);
  time.advance(seconds(120));
  EXPECT_EQ(system.spoken, QStringList({"long phone read-out", "now"}));
  EXPECT_TRUE(stopped.empty()) << "an interrupt is no stop report";
  // Unlike two queued texts, an interrupt passes from "phone" straight to "asked" with no silence
  // between them. "asked" is the source used when the options name none.
  EXPECT_EQ(talkingSeen, QStringList({"phone", "asked", "-"}));
}

TEST_F(VoiceRouterTest, OnlyAUsersStopOfUnaskedSpeechIsReported) {
  system.playFor = seconds(60);
  say("phone read-out", {.source = "phone"});
  time.advance(seconds(7));
  stop();
  time.runDue();
  ASSERT_EQ(stopped.size(), 1u);
  EXPECT_EQ(stopped[0].first, "phone");
  // The reported time is how long the text had been playing, here the 7 seconds advanced before
  // the stop.
  EXPECT_EQ(stopped[0].second, seconds(7));
  EXPECT_EQ(router->talking(), std::nullopt);

  // Two stops that must not be reported: a user's stop of asked speech, and a stop of unasked
  // speech with byUser false. The count stays at the one from above.
  say("asked summary", {.asked = true});
  time.advance(seconds(1));
  stop();
  say("phone again", {.source = "phone"});
  time.advance(seconds(1));
  stop(false);
  time.runDue();
  EXPECT_EQ(stopped.size(), 1u);
}

TEST_F(VoiceRouterTest, AFailingCloudVoiceFallsBackForTheWholeText) {
  // With a key stored and no pack, the default voice resolves to the OpenAI voice nova.
  test::await(secrets->set("ai:openai", QString("sk-1")));
  cloud.fail = true;
  auto ended = say("hello there");
  time.advance(seconds(3));
  EXPECT_TRUE(*ended);
  // A single request: the failed text is not retried in the cloud but goes whole to the system
  // voice.
  ASSERT_EQ(cloud.requests.size(), 1u);
  EXPECT_EQ(cloud.requests[0].option.id, "nova");
  EXPECT_EQ(cloud.requests[0].apiKey, "sk-1");
  EXPECT_EQ(system.spoken, QStringList({"hello there"}));

  cloud.fail = false;
  system.spoken.clear();
  settings.voiceModelOpenAi = "tts-x";
  say("with the cloud");
  time.advance(seconds(3));
  EXPECT_EQ(cloud.spoken, QStringList({"with the cloud"}));
  EXPECT_EQ(cloud.requests.back().model, "tts-x");
  EXPECT_TRUE(system.spoken.isEmpty());
}

TEST_F(VoiceRouterTest, AStopDuringTheCloudVoiceDoesNotFallBack) {
  test::await(secrets->set("ai:openai", QString("sk-1")));
  cloud.playFor = seconds(30);
  say("cloud text");
  time.advance(seconds(1));
  stop();
  // Runs well past the 30 seconds of cloud speech, so a late fallback to the system voice would
  // still be caught.
  time.advance(seconds(60));
  EXPECT_EQ(cloud.spoken, QStringList({"cloud text"}));
  EXPECT_TRUE(system.spoken.isEmpty());
}

TEST_F(VoiceRouterTest, UnaskedTextsAreCappedBySource) {
  // Alerts are cut to 2 words. Narration has no cap of its own and takes the 3 of readWordsOther,
  // while the phone text passes whole under its default setting.
  settings.readWordsAlert = 2;
  settings.readWordsOther = 3;
  const QString text = "one two three four five";
  say(text, {.source = "alert"});
  say(text, {.source = "phone"});
  say(text, {.source = "narration"});
  // Asked speech ignores the alert cap. The added word also keeps it from equalling the waiting
  // phone text, which could get it dropped as a repeat.
  say(text + " six", {.asked = true, .source = "alert"});
  time.advance(seconds(10));
  ASSERT_EQ(system.spoken.size(), 4);
  // The escaped bytes are the UTF-8 form of the ellipsis character that marks a shortened text.
  EXPECT_EQ(system.spoken[0], QString::fromUtf8("one two\xE2\x80\xA6"));
  EXPECT_EQ(system.spoken[1], text);
  EXPECT_EQ(system.spoken[2], QString::fromUtf8("one two three\xE2\x80\xA6"));
  EXPECT_EQ(system.spoken[3], text + " six");
}

TEST_F(VoiceRouterTest, VolumeIsNarrationTimesMaster) {
  settings.narrationVolume = 0.8;
  settings.masterVolume = 0.5;
  say("x");
  time.advance(seconds(3));
  // 0.8 times 0.5 gives 0.4.
  EXPECT_DOUBLE_EQ(system.lastVolume, 0.4);
}

}  // namespace
