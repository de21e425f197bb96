/*
 * Plays real speech through speech-dispatcher into a PulseAudio null sink and checks pauses,
 * stopping and the choice of voice. The suite set-up writes the server's configuration and starts
 * the sink once for all tests; whatever is missing is noted in _missing, and SetUp turns that note
 * into a skip. Tests reach the QTextToSpeech engine as a child of LinuxSystemVoice, which creates
 * it only when needed, so a call such as voices or an audible speak must come before watch.
 */
#include "platform/voices/linux_system_voice.h"

#include "core/readout/pause_mark.h"
#include "support/await.h"
#include "support/pulse_null_sink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTextToSpeech>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace mp;

namespace {

// The real peer: PulseAudio with a null sink and speech-dispatcher, which
// libspeechd starts on demand, both under the test's own runtime folder.
class LinuxSystemVoiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty()) {
      _missing = "speech-dispatcher is not installed";
      return;
    }
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd"))) {
      _missing = "Qt has no speech-dispatcher engine";
      return;
    }
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/speech-dispatcher");
    QDir().mkpath(config);
    QFile conf(config + QStringLiteral("/speechd.conf"));
    if (!conf.open(QIODevice::WriteOnly)) {
      _missing = "cannot write the speech-dispatcher configuration";
      return;
    }
    // Written before the first test speaks, because the server reads its configuration when it
    // starts.
    conf.write("AudioOutputMethod \"pulse\"\nAddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
               "DefaultModule espeak-ng\n");
    conf.close();
    _pulse = new test::PulseNullSink;
    _missing = _pulse->missing().toStdString();
  }
  static void TearDownTestSuite() {
    delete _pulse;
    _pulse = nullptr;
  }
  void SetUp() override {
    if (!_missing.empty()) GTEST_SKIP() << _missing;
  }

  // Times of the engine's state changes since the test began.
  struct Change {
    QTextToSpeech::State state;
    qint64 atMs;
  };
  void watch(LinuxSystemVoice& voice) {
    auto* tts = voice.findChild<QTextToSpeech*>();
    ASSERT_NE(tts, nullptr);
    // The lambda writes into the fixture, which outlives the voice, a local of each test.
    QObject::connect(tts, &QTextToSpeech::stateChanged, tts,
                     [this](QTextToSpeech::State s) { changes.push_back({s, clock.elapsed()}); });
  }
  // Runs the event loop for `ms` of real time.
  static void wait(int ms) {
    // Waiting for events sleeps between them, and the timer itself is the event that ends the last
    // wait.
    bool done = false;
    QTimer::singleShot(ms, [&] { done = true; });
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }

  static inline std::string _missing;
  static inline test::PulseNullSink* _pulse = nullptr;
  QElapsedTimer clock;
  std::vector<Change> changes;
};

TEST_F(LinuxSystemVoiceTest, PausesAtTheSeparatorBetweenTwoPieces) {
  LinuxSystemVoice voice;
  test::await(voice.speak(QStringLiteral("x"), 0, std::nullopt, 1.0, 1.0));  // starts the server
  // Watched only from here, so the warm-up speech is not meant to count among the recorded states.
  watch(voice);
  clock.start();
  test::await(voice.speak(QStringLiteral("Hello") + kPauseMark + QStringLiteral("world"), 900, std::nullopt, 1.0, 1.0));
  std::vector<qint64> starts, ends;
  for (const auto& c : changes) {
    if (c.state == QTextToSpeech::Speaking) starts.push_back(c.atMs);
    if (c.state == QTextToSpeech::Ready) ends.push_back(c.atMs);
  }
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_GE(ends.size(), 1u);
  // Measures from the end of the first piece to the start of the second: if Hello ended at 600 ms,
  // world may not start before 1500.
  EXPECT_GE(starts[1] - ends[0], 900);
}

TEST_F(LinuxSystemVoiceTest, StopEndsTheSpeechAndASecondSpeakCutsTheFirst) {
  LinuxSystemVoice voice;
  test::await(voice.voices());  // makes the engine
  watch(voice);
  const QString longText = QStringLiteral("This is a long sentence that keeps the voice busy for many seconds, "
                                          "one word after another, until somebody stops it.");
  bool firstEnded = false;
  // The lambda captures nothing: a coroutine's frame keeps its parameters, while captures would
  // vanish with the temporary lambda once this statement ends. The task is held in a variable
  // while the loop below lets it run.
  auto first = [](LinuxSystemVoice* v, QString t, bool* ended) -> QCoro::Task<> {
    co_await v->speak(t, 0, std::nullopt, 0.5, 1.0);
    *ended = true;
  }(&voice, longText, &firstEnded);
  clock.start();
  // Waits at most 15 seconds for the engine to report speaking, so that the second speak
  // interrupts real speech and not a start in progress.
  while (clock.elapsed() < 15000 &&
         std::none_of(changes.begin(), changes.end(), [](const Change& c) { return c.state == QTextToSpeech::Speaking; }))
    wait(20);
  ASSERT_FALSE(firstEnded) << "the long text is still playing";

  bool secondEnded = false;
  auto second = [](LinuxSystemVoice* v, bool* ended) -> QCoro::Task<> {
    co_await v->speak(QStringLiteral("Second text, also somewhat long to say."), 0, std::nullopt, 0.5, 1.0);
    *ended = true;
  }(&voice, &secondEnded);
  QElapsedTimer cut;
  cut.start();
  while (!firstEnded && cut.elapsed() < 3000) wait(10);
  EXPECT_TRUE(firstEnded) << "a second speak ends the first";
  // Makes sure the cut ended only the first speech, and that stop below has something to stop.
  EXPECT_FALSE(secondEnded);

  test::await(voice.stop());
  QElapsedTimer stopped;
  stopped.start();
  while (!secondEnded && stopped.elapsed() < 3000) wait(10);
  EXPECT_TRUE(secondEnded) << "stop ends the speech";
  // The engine reports the end of the stopped speech a moment later.
  auto* tts = voice.findChild<QTextToSpeech*>();
  EXPECT_TRUE(QTest::qWaitFor([&] { return tts->state() == QTextToSpeech::Ready; }, 3000));
}

TEST_F(LinuxSystemVoiceTest, ListsEachVoiceOnceAndStopBeforeSpeakCreatesNothing) {
  LinuxSystemVoice voice;
  test::await(voice.stop());
  EXPECT_EQ(voice.findChild<QTextToSpeech*>(), nullptr);
  test::await(voice.speak(QStringLiteral("quiet"), 0, std::nullopt, 1.0, 0.0));
  EXPECT_EQ(voice.findChild<QTextToSpeech*>(), nullptr) << "volume 0 speaks nothing";

  const QStringList names = test::await(voice.voices());
  EXPECT_FALSE(names.isEmpty());
  // A set drops repeats, so equal sizes mean no name was listed twice.
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

}  // namespace

namespace {

TEST_F(LinuxSystemVoiceTest, EachSpeakUsesTheNamedVoiceOrElseTheDefault) {
  LinuxSystemVoice voice;
  const QStringList names = test::await(voice.voices());
  auto* tts = voice.findChild<QTextToSpeech*>();
  ASSERT_NE(tts, nullptr);
  // Read before any voice was asked for, so this is the default that later calls must return to.
  const QString original = tts->voice().name();
  QString other;
  for (const QString& name : names)
    if (name != original) other = name;
  if (other.isEmpty()) GTEST_SKIP() << "only one voice is installed";

  // Each case that expects the default follows one that set another voice, so a voice left over
  // from the previous call would fail it.
  const struct Case {
    const char* what;
    std::optional<QString> asked;
    QString uses;
  } cases[] = {
      {"a named voice", other, other},
      {"no name after a named voice", std::nullopt, original},
      {"the named voice again", other, other},
      {"an empty name", QString(), original},
      {"the named voice once more", other, other},
      {"a voice that is not installed", QStringLiteral("No Such Voice"), original},
  };
  for (const Case& c : cases) {
    // The volume is low but not 0, since at 0 nothing is spoken.
    test::await(voice.speak(QStringLiteral("a"), 0, c.asked, 2.0, 0.05));
    EXPECT_EQ(tts->voice().name(), c.uses) << c.what;
  }
}

}  // namespace
