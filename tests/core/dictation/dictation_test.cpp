/*
 * Drives Dictation through a scripted recogniser and a fake clock, so each status, error and delay
 * happens exactly when a test asks for it. The fixture's start waits for the answer and collects
 * finished phrases in a list, while partial text, sound level and error are read from the
 * Dictation object itself. Scripted failures have to be set before the call that should meet them.
 * The tests then follow one session from engine choice and initialisation through listening again
 * to its end by a stop, a pause or an error.
 */
#include "core/dictation/dictation.h"

#include "support/fake_time.h"
#include "support/fakes/fake_recogniser.h"
#include "support/qstring_printer.h"
#include "support/task_probe.h"

#include <gtest/gtest.h>

using namespace mp;
using mp::test::FakeRecogniser;
using mp::test::FakeTime;
using mp::test::TaskProbe;

namespace {

class DictationTest : public testing::Test {
 protected:
  Settings builtIn(bool continuous = true) {
    Settings s;
    s.dictationEngine = DictationEngine::builtIn;
    s.dictationContinuous = continuous;
    return s;
  }
  // Starts dictation and returns what start answered.
  bool start(const Settings& settings) {
    // The callback receives finished phrases only; partial text never reaches the list. A start
    // that gives no value counts as refused, through value_or(false).
    TaskProbe<bool> probe(dictation.start(settings, [this](const QString& p) { phrases << p; }));
    EXPECT_TRUE(probe.wait());
    return probe.value().value_or(false);
  }
  void stop() {
    // The Dictation comes in as a parameter rather than a capture: a coroutine lambda's captures
    // live in the temporary closure, which is gone after this statement, while a reference
    // parameter is kept in the coroutine's own frame.
    TaskProbe<bool> probe([](Dictation& d) -> QCoro::Task<bool> {
      co_await d.stop();
      co_return true;
    }(dictation));
    EXPECT_TRUE(probe.wait());
  }

  FakeTime time;
  FakeRecogniser recogniser;
  // Declared after the recogniser it is built on, so the recogniser exists first and, as members
  // are destroyed in reverse order, also outlives it.
  Dictation dictation{recogniser};
  QStringList phrases;
};

}  // namespace

TEST_F(DictationTest, EngineTable) {
  const std::pair<DictationEngine, DictationEngine> table[] = {
      {DictationEngine::automatic, DictationEngine::builtIn},
      {DictationEngine::builtIn, DictationEngine::builtIn},
      {DictationEngine::voiceTyping, DictationEngine::voiceTyping}};
  for (const auto& [setting, engine] : table) {
    Settings s;
    s.dictationEngine = setting;
    EXPECT_EQ(Dictation::engineFor(s), engine) << enumName(setting);
  }
}

TEST_F(DictationTest, VoiceTypingIsRefusedWithoutListening) {
  Settings s;
  s.dictationEngine = DictationEngine::voiceTyping;
  EXPECT_FALSE(start(s));
  // The refusal comes before the recogniser is touched, hence zero initialise and listen calls
  // below, and it leaves a fixed sentence as the error.
  EXPECT_EQ(dictation.error(), Dictation::kNoVoiceTyping);
  EXPECT_FALSE(dictation.listening());
  EXPECT_EQ(recogniser.initialiseCalls(), 0);
  EXPECT_EQ(recogniser.listenCalls(), 0);
}

TEST_F(DictationTest, AutoListensWithTheBuiltInRecogniser) {
  Settings s;  // "auto"
  s.dictationLocale = QStringLiteral("en-US");
  s.dictationAutoPunctuation = false;
  EXPECT_TRUE(start(s));
  EXPECT_TRUE(dictation.listening());
  // Must be an ASSERT, because the next line dereferences the options of the last listen request.
  ASSERT_EQ(recogniser.listenCalls(), 1);
  const ListenOptions& o = *recogniser.lastOptions();
  EXPECT_EQ(o.locale, QStringLiteral("en-US"));
  EXPECT_FALSE(o.autoPunctuation);
  EXPECT_EQ(o.pauseFor, seconds(4));
  EXPECT_EQ(o.listenFor, seconds(120));
  EXPECT_FALSE(o.onDeviceOnly);
  EXPECT_FALSE(o.cancelOnError);
}

TEST_F(DictationTest, PartialsThenAFinalPhraseWithCommandsApplied) {
  ASSERT_TRUE(start(builtIn()));
  int told = 0;
  // Counts change signals for the whole test. One level, two partials and one final result make
  // four events, so the check at the end asks for at least four and leaves room for extra signals.
  QObject::connect(&dictation, &Dictation::changed, &dictation, [&] { ++told; });
  recogniser.sendLevel(0.4);
  EXPECT_DOUBLE_EQ(dictation.soundLevel(), 0.4);
  recogniser.sendResult(QStringLiteral("buy milk"), false);
  EXPECT_EQ(dictation.partialText(), "buy milk");
  recogniser.sendResult(QStringLiteral("buy milk comma eggs"), false);
  EXPECT_EQ(dictation.partialText(), "buy milk comma eggs");
  EXPECT_TRUE(phrases.isEmpty());
  recogniser.sendResult(QStringLiteral("buy milk comma eggs"), true);
  EXPECT_EQ(dictation.partialText(), "");
  // The final result replaces the partial text: the word "comma" becomes a character, the first
  // letter a capital, and the partial is emptied.
  EXPECT_EQ(phrases, QStringList{QStringLiteral("Buy milk, eggs")});
  EXPECT_GE(told, 4);

  recogniser.sendResult(QStringLiteral("  "), true);  // blank: dropped
  EXPECT_EQ(phrases.size(), 1);
}

TEST_F(DictationTest, ContinuousListensAgainExactly250msAfterAnEnd) {
  ASSERT_TRUE(start(builtIn(true)));
  recogniser.sendStatus(QStringLiteral("listening"));
  // One end of listening arrives as two statuses, "notListening" and "done". Both together may
  // cause only one new request, and dictation still counts as listening during the gap.
  recogniser.sendStatus(QStringLiteral("notListening"));
  recogniser.sendStatus(QStringLiteral("done"));
  EXPECT_TRUE(dictation.listening());
  // 249 ms is still too early; the extra 1 ms completes the 250 ms delay and raises the listen
  // calls from 1 to 2. The five seconds after that show that no second timer was left over.
  time.advance(milliseconds(249));
  EXPECT_EQ(recogniser.listenCalls(), 1);
  time.advance(milliseconds(1));
  EXPECT_EQ(recogniser.listenCalls(), 2);  // once for both statuses of one end
  time.advance(seconds(5));
  EXPECT_EQ(recogniser.listenCalls(), 2);
  EXPECT_TRUE(dictation.listening());

  recogniser.sendStatus(QStringLiteral("done"));
  time.advance(milliseconds(250));
  EXPECT_EQ(recogniser.listenCalls(), 3);
}

TEST_F(DictationTest, WithoutContinuousTheFirstPauseEnds) {
  ASSERT_TRUE(start(builtIn(false)));
  recogniser.sendLevel(0.5);
  // An unfinished partial is cleared when the session ends, and the sound level falls back to
  // zero, so nothing of the old session stays on show.
  recogniser.sendResult(QStringLiteral("half"), false);
  recogniser.sendStatus(QStringLiteral("done"));
  EXPECT_FALSE(dictation.listening());
  EXPECT_EQ(dictation.partialText(), "");
  EXPECT_DOUBLE_EQ(dictation.soundLevel(), 0.0);
  time.advance(seconds(1));
  EXPECT_EQ(recogniser.listenCalls(), 1);
}

TEST_F(DictationTest, StopWhileListeningEndsAndNeverListensAgain) {
  ASSERT_TRUE(start(builtIn(true)));
  recogniser.sendStatus(QStringLiteral("done"));  // relisten pending
  // Even when the recogniser fails to stop, dictation ends and reports no error.
  recogniser.failStop(QStringLiteral("stop failed"));
  stop();
  EXPECT_EQ(recogniser.stopCalls(), 1);
  EXPECT_FALSE(dictation.listening());
  EXPECT_FALSE(dictation.error().has_value());
  time.advance(seconds(1));
  // A late status after the stop must not schedule a new request either, so the count stays at the
  // single call made by start.
  recogniser.sendStatus(QStringLiteral("done"));
  time.advance(seconds(1));
  EXPECT_EQ(recogniser.listenCalls(), 1);
}

TEST_F(DictationTest, PassingErrorsReportAndPermanentOnesEnd) {
  ASSERT_TRUE(start(builtIn()));
  // The second argument tells whether the error is permanent. A passing error is reported while
  // listening goes on; a permanent one replaces its text and ends dictation.
  recogniser.sendError(QStringLiteral("no match"), false);
  EXPECT_EQ(dictation.error(), QStringLiteral("no match"));
  EXPECT_TRUE(dictation.listening());
  recogniser.sendError(QStringLiteral("microphone gone"), true);
  EXPECT_EQ(dictation.error(), QStringLiteral("microphone gone"));
  EXPECT_FALSE(dictation.listening());
}

TEST_F(DictationTest, AFailedListenRequestEndsWithItsText) {
  recogniser.scriptListenFailure(QStringLiteral("No microphone is connected."));
  EXPECT_FALSE(start(builtIn()));
  EXPECT_EQ(dictation.error(), QStringLiteral("No microphone is connected."));
  EXPECT_FALSE(dictation.listening());

  // A later request failing while continuing ends dictation too.
  ASSERT_TRUE(start(builtIn()));
  // Scripted only after the start has succeeded, so the failure hits the repeated request 250 ms
  // after "done" and not the first one.
  recogniser.scriptListenFailure(QStringLiteral("The microphone stopped working."));
  recogniser.sendStatus(QStringLiteral("done"));
  time.advance(milliseconds(250));
  EXPECT_FALSE(dictation.listening());
  EXPECT_EQ(dictation.error(), QStringLiteral("The microphone stopped working."));
}

TEST_F(DictationTest, InitialisesOnceAndRetriesAfterAFailure) {
  recogniser.scriptInitialise(QStringLiteral("The speech model could not be loaded."));
  EXPECT_FALSE(start(builtIn()));
  EXPECT_EQ(dictation.error(), QStringLiteral("The speech model could not be loaded."));

  EXPECT_TRUE(start(builtIn()));  // tried again
  // One failed and one successful attempt make two. The start after the stop adds none, because a
  // successful initialisation is kept.
  EXPECT_EQ(recogniser.initialiseCalls(), 2);
  stop();
  EXPECT_TRUE(start(builtIn()));
  EXPECT_EQ(recogniser.initialiseCalls(), 2);
}

TEST_F(DictationTest, UnavailableSentenceOnlyWhenNoTextIsThere) {
  // Answering false gives no reason, so the general sentence is used; the scripted text further
  // down is a failure with its own reason, which wins.
  recogniser.scriptInitialise(false);
  EXPECT_FALSE(start(builtIn()));
  EXPECT_EQ(dictation.error(), Dictation::kNotAvailable);

  EXPECT_EQ(recogniser.listenCalls(), 0);

  // An initialisation that failed with a text keeps that text.
  recogniser.scriptInitialise(QStringLiteral("The speech model could not be loaded."));
  EXPECT_FALSE(start(builtIn()));
  EXPECT_EQ(dictation.error(), QStringLiteral("The speech model could not be loaded."));
}

TEST_F(DictationTest, LocalesNeverFail) {
  const QList<RecognitionLocale> en{{QStringLiteral("en-US"), QStringLiteral("English (United States)")}};
  recogniser.scriptLocales(en);
  TaskProbe<QList<RecognitionLocale>> listed(dictation.locales());
  ASSERT_TRUE(listed.wait());
  EXPECT_EQ(listed.value(), en);

  recogniser.scriptLocalesFailure(QStringLiteral("broken"));
  TaskProbe<QList<RecognitionLocale>> failed(dictation.locales());
  ASSERT_TRUE(failed.wait());
  // A failure to list locales reaches the caller as an empty list, not as an error to handle.
  EXPECT_EQ(failed.value(), QList<RecognitionLocale>{});
}
