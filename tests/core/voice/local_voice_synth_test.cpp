/*
 * Exercises speech synthesis through LocalVoice with a fake engine factory in place of a real
 * speech model. The fixture writes a tiny pack into a temporary folder and then runs init, which
 * has to come before synth for the voice to count as ready. Jobs are started through TaskProbe, so
 * a test can queue several and look at each result or error later. The fake records builds,
 * generated texts and concurrency, and its hold and release calls freeze a job midway so that
 * queueing and removal can be observed.
 */
#include "core/voice/local_voice.h"

#include "core/net/http_client.h"
#include "support/await.h"
#include "support/fakes/fake_neural_voice_engine.h"
#include "support/qstring_printer.h"
#include "support/task_probe.h"
#include "support/wav_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;

namespace {

class LocalVoiceSynthTest : public ::testing::Test {
 protected:
  // The thread override is cleared first so a value from the developer's shell cannot leak into a
  // build. The pack has to be on disk before init, which otherwise would not report ready. A
  // failed status check here keeps the test body from running.
  void SetUp() override {
    qunsetenv("MP_TTS_THREADS");
    makePack();
    await(voice.init());
    ASSERT_EQ(voice.status(), LocalVoiceStatus::ready);
  }
  // Runs before the fixture's members are destroyed, so held jobs are let go before the destructor
  // of voice.
  void TearDown() override {
    engines.releaseAll();  // no worker thread stays blocked in the fake
    qunsetenv("MP_TTS_THREADS");
  }

  // Two empty files are enough for init to report ready; the fake engine needs no real model data.
  // Also called again after a removal, when the folder has to be rebuilt.
  void makePack() {
    QDir().mkpath(pack);
    for (const char* name : {"model.onnx", ".ready"}) {
      QFile f(QDir(pack).filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
  }

  // Starts a job and hands back its probe without waiting, so calls made in a row queue up behind
  // each other.
  TaskProbe<QByteArray> say(const QString& text, const QString& speaker = "af_heart", double speed = 1.0) {
    return TaskProbe<QByteArray>(voice.synth(text, speaker, speed));
  }

  // Declaration order matters from here on: pack is built from voices, voices from root, and voice
  // takes client, voices and the factory of engines. Destruction runs the other way, so voice goes
  // first, while the things it was given still exist.
  QTemporaryDir root;
  QString voices = QDir(root.path()).filePath("voices");
  QString pack = QDir(voices).filePath("kokoro-multi-lang-v1_0");
  HttpClient client;
  FakeVoiceEngines engines;
  LocalVoice voice{client, QUrl("https://127.0.0.1:9/models"), voices, engines.factory()};
};

TEST_F(LocalVoiceSynthTest, NothingIsSpokenBeforeThePackIsReady) {
  // The folder "none" is never created and init is not called, so this instance has no pack even
  // though the fixture's own voice is ready.
  LocalVoice fresh(client, QUrl("https://127.0.0.1:9/models"), QDir(root.path()).filePath("none"), engines.factory());
  auto probe = TaskProbe<QByteArray>(fresh.synth("Hello", "af_heart", 1.0));
  ASSERT_TRUE(probe.wait());
  EXPECT_EQ(probe.error().value_or(""), "The natural voice pack is not downloaded yet.");
  EXPECT_EQ(engines.enginesMade(), 0);
}

TEST_F(LocalVoiceSynthTest, SpeaksOnTheVoiceThreadWithTheAmericanSetup) {
  // Set after init but before the first job, and expected back as .threads in the engine build
  // below.
  qputenv("MP_TTS_THREADS", "3");
  auto probe = say("Hello");
  ASSERT_TRUE(probe.wait());
  ASSERT_TRUE(probe.value()) << probe.error().value_or("");
  const QByteArray wav = *probe.value();
  // Byte 24 is where a plain WAV header keeps its sample rate. At 24000 Hz, 480 samples are 20 ms
  // of sound, and 16384 is half of the 16-bit full scale of 32768.
  EXPECT_EQ(wavU32(wav, 24), 24000u);
  EXPECT_EQ(wavSampleCount(wav), 480);
  EXPECT_EQ(wavSample(wav, 0), 16384);

  const auto generated = engines.generated();
  ASSERT_EQ(generated.size(), 1u);
  EXPECT_EQ(generated[0].text, "Hello");
  EXPECT_EQ(generated[0].speakerId, 3);
  EXPECT_EQ(generated[0].speed, 1.0);
  // The thread name is recorded inside the fake engine, which shows that generation ran on the
  // worker and not on the thread that called synth.
  EXPECT_EQ(generated[0].thread, "mirel-pindle-voice");
  const QDir dir(pack);
  ASSERT_EQ(engines.builds().size(), 1u);
  EXPECT_EQ(engines.builds()[0], (KokoroModel{.model = dir.filePath("model.onnx"),
                                              .voices = dir.filePath("voices.bin"),
                                              .tokens = dir.filePath("tokens.txt"),
                                              .dataDir = dir.filePath("espeak-ng-data"),
                                              .lexicon = dir.filePath("lexicon-us-en.txt"),
                                              .language = "en-us",
                                              .threads = 3}));
}

TEST_F(LocalVoiceSynthTest, SwitchingBetweenAmericanAndBritishSpeakersRebuildsTheEngine) {
  // The order mixes repeats within an accent with changes between them. Six jobs give four builds:
  // af_sky reuses the setup of af_heart, bm_george that of bf_emma, and the other four each need a
  // new one.
  const std::vector<QString> speakers = {"af_heart", "af_sky", "bf_emma", "bm_george", "af_heart", "bf_emma"};
  for (const QString& speaker : speakers) {
    auto probe = say("Hi", speaker);
    ASSERT_TRUE(probe.wait());
    ASSERT_TRUE(probe.value()) << probe.error().value_or("");
  }
  std::vector<std::pair<QString, QString>> built;
  for (const KokoroModel& m : engines.builds()) built.emplace_back(QFileInfo(m.lexicon).fileName(), m.language);
  EXPECT_EQ(built, (std::vector<std::pair<QString, QString>>{{"lexicon-us-en.txt", "en-us"},
                                                             {"lexicon-gb-en.txt", "en"},
                                                             {"lexicon-us-en.txt", "en-us"},
                                                             {"lexicon-gb-en.txt", "en"}}));
  // The four builds all went to one engine object; changing the accent reloads the model without
  // calling the factory again.
  EXPECT_EQ(engines.enginesMade(), 1);
  std::vector<int> ids;
  for (const auto& g : engines.generated()) ids.push_back(g.speakerId);
  EXPECT_EQ(ids, (std::vector<int>{3, 10, 21, 26, 3, 21}));
}

TEST_F(LocalVoiceSynthTest, SpeakerAndSpeedReachTheEngine) {
  auto silk = say("Slowly", "af_nicole", 0.9);
  // A speaker name that is not known falls back to id 3, the same id af_heart gets, while the
  // requested speed is kept.
  auto unknown = say("Who", "zz_nobody", 1.2);
  ASSERT_TRUE(silk.wait());
  ASSERT_TRUE(unknown.wait());
  const auto generated = engines.generated();
  ASSERT_EQ(generated.size(), 2u);
  EXPECT_EQ(generated[0].speakerId, 6);
  EXPECT_DOUBLE_EQ(generated[0].speed, 0.9);
  EXPECT_EQ(generated[1].speakerId, 3);
  EXPECT_DOUBLE_EQ(generated[1].speed, 1.2);
}

TEST_F(LocalVoiceSynthTest, JobsRunOneAtATimeInOrder) {
  engines.hold();
  auto a = say("one");
  auto b = say("two");
  auto c = say("three");
  ASSERT_TRUE(QTest::qWaitFor([&] { return engines.started() == 1; }));
  // Gives a second job time to start wrongly. With the first one held, the count has to stay at 1.
  QTest::qWait(100);
  EXPECT_EQ(engines.started(), 1);
  engines.release();
  ASSERT_TRUE(a.wait());
  ASSERT_TRUE(QTest::qWaitFor([&] { return engines.started() == 2; }));
  EXPECT_FALSE(c.done());
  // Two permits cover the second and third jobs; the earlier single release let just the first one
  // finish.
  engines.release(2);
  ASSERT_TRUE(b.wait());
  ASSERT_TRUE(c.wait());
  EXPECT_TRUE(a.value() && b.value() && c.value());
  EXPECT_EQ(engines.mostAtOnce(), 1);
  std::vector<QString> order;
  for (const auto& g : engines.generated()) order.push_back(g.text);
  EXPECT_EQ(order, (std::vector<QString>{"one", "two", "three"}));
}

TEST_F(LocalVoiceSynthTest, AFailedJobLeavesTheWorkerServing) {
  // All three are queued before the first wait, so the last job has to get through after two
  // failures. An empty text ends in an error, not in an empty WAV.
  auto broken = say("fail please");
  auto silent = say("");
  auto fine = say("fine");
  ASSERT_TRUE(broken.wait());
  ASSERT_TRUE(silent.wait());
  ASSERT_TRUE(fine.wait());
  EXPECT_EQ(broken.error().value_or(""), "engine broke");
  EXPECT_EQ(silent.error().value_or(""), "no audio was produced");
  EXPECT_TRUE(fine.value());
  // A failed job does not discard the engine; the next one runs on the same object.
  EXPECT_EQ(engines.enginesMade(), 1);
}

TEST_F(LocalVoiceSynthTest, AnEngineThatCannotStartFailsTheJobAndIsTriedAgain) {
  int attempts = 0;
  // Throws on the first call and then passes on to the real fake factory. The counter is declared
  // before the LocalVoice that uses it and so outlives it.
  const NeuralVoiceEngineFactory flaky = [&attempts, real = engines.factory()]() -> std::unique_ptr<NeuralVoiceEngine> {
    if (++attempts == 1) throw std::runtime_error("the speech library could not be loaded");
    return real();
  };
  // A separate instance is needed because the fixture's voice is already bound to the working
  // factory. It shares the voices folder, so its init finds the same pack.
  LocalVoice local(client, QUrl("https://127.0.0.1:9/models"), voices, flaky);
  await(local.init());
  auto first = TaskProbe<QByteArray>(local.synth("a", "af_heart", 1.0));
  ASSERT_TRUE(first.wait());
  EXPECT_EQ(first.error().value_or(""), "the speech library could not be loaded");
  // The failure is not remembered: this job calls the factory a second time and gets an engine.
  auto second = TaskProbe<QByteArray>(local.synth("b", "af_heart", 1.0));
  ASSERT_TRUE(second.wait());
  EXPECT_TRUE(second.value());
}

TEST_F(LocalVoiceSynthTest, RemoveFailsTheRunningAndQueuedJobsAndALaterSynthStartsANewWorker) {
  engines.hold();
  auto running = say("running");
  auto queued = say("queued");
  // Waits until the first job is inside the engine, so that remove meets one running job and one
  // still in the queue.
  ASSERT_TRUE(QTest::qWaitFor([&] { return engines.started() == 1; }));
  // Awaited while the fake is still holding, so removal has to finish without the engine call
  // being released first.
  await(voice.remove());
  ASSERT_TRUE(running.wait());
  ASSERT_TRUE(queued.wait());
  EXPECT_EQ(running.error().value_or(""), "voice stopped");
  EXPECT_EQ(queued.error().value_or(""), "voice stopped");
  EXPECT_EQ(voice.status(), LocalVoiceStatus::missing);
  EXPECT_FALSE(QFile::exists(pack));
  // Ends the hold; otherwise the job started further down would block as well.
  engines.releaseAll();

  // Removal deleted the folder, so both the files and another init are needed before the voice is
  // ready again.
  makePack();
  await(voice.init());
  auto again = say("again");
  ASSERT_TRUE(again.wait());
  EXPECT_TRUE(again.value()) << again.error().value_or("");
  // The second engine belongs to the new worker; the one from before the removal is not reused.
  EXPECT_EQ(engines.enginesMade(), 2);
}

TEST_F(LocalVoiceSynthTest, ALongJobLeavesTheUiThreadRunning) {
  // Half a second of work leaves room for about ten 50 ms ticks. Asking for three tolerates a slow
  // machine but still fails if synthesis blocks the event loop.
  engines.workFor(std::chrono::milliseconds(500));
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] { ++ticks; });
  timer.start(50);
  auto probe = say("a long sentence");
  ASSERT_TRUE(probe.wait());
  timer.stop();
  EXPECT_TRUE(probe.value());
  EXPECT_GE(ticks, 3) << "the 50 ms timer starved while the voice worked";
}

}  // namespace
