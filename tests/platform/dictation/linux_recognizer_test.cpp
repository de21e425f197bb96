/*
 * Feeds a recorded sample through LinuxRecognizer, first on its own and then underneath Dictation,
 * and checks the order and text of what is reported. Coroutine calls go through awaited(), which
 * turns a task into a plain value, while later reports are waited for with qWaitFor(). Tests that
 * need the recording or a speech model ask haveSampleAndModel() first and skip without them. The
 * failure cases use an empty model directory and an audio source that throws.
 */
#include "platform/dictation/linux_recognizer.h"

#include "core/dictation/dictation.h"
#include "support/fakes/raw_file_audio_source.h"
#include "support/qstring_printer.h"
#include "support/task_probe.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

using namespace mp;
using mp::test::RawFileAudioSource;
using mp::test::TaskProbe;

namespace {

const QString kSample = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");

// Callers do the skipping themselves: GTEST_SKIP returns from the function it stands in, which a
// function returning bool cannot do.
bool haveSampleAndModel() {
  if (!QFile::exists(kSample) || LinuxRecognizer::installed(LinuxRecognizer::kModelRoot).isEmpty()) {
    std::printf("pocketsphinx-en-us or pocketsphinx-testdata is not installed (scripts/setup): "
                "recognising the sample is not tested.\n");
    return false;
  }
  return true;
}

// A timeout is recorded as a failure but does not stop here: with neither value nor error the
// result is T{}, so a bool caller sees false. An error in the task is thrown again as a
// runtime_error.
template <typename T>
T awaited(QCoro::Task<T> task) {
  TaskProbe<T> probe(std::move(task));
  EXPECT_TRUE(probe.wait(60000));
  if (probe.error()) throw std::runtime_error(*probe.error());
  return probe.value().value_or(T{});
}

// Gives awaited() a bool to return once listen() has finished. The options and handlers are taken
// by value so that they live in the coroutine, but r is a reference and must outlive the task.
QCoro::Task<bool> listened(Recogniser& r, ListenOptions options, Recogniser::ResultHandler onResult,
                           Recogniser::LevelHandler onLevel) {
  auto task = r.listen(std::move(options), std::move(onResult), std::move(onLevel));
  co_await std::move(task);
  co_return true;
}

// Fails by throwing out of start() and leaves the failure handler uncalled, so the error has to
// travel back through the listen request.
class NoMicrophone final : public AudioSource {
 public:
  void start(AudioHandler, FailureHandler) override { throw std::runtime_error("No microphone is connected."); }
  void stop() override {}
};

}  // namespace

TEST(LinuxRecognizer, HearsTheSampleWithPartialsThenTheFinalPhraseThenDone) {
  if (!haveSampleAndModel()) GTEST_SKIP() << "no model or sample";
  RawFileAudioSource source(kSample, seconds(5));
  LinuxRecognizer recognizer(source);
  QStringList statuses;
  QStringList errors;
  ASSERT_TRUE(awaited(recognizer.initialise([&](const RecognitionError& e) { errors << e.message; },
                                            [&](const QString& s) { statuses << s; })));
  QStringList partials;
  QStringList finals;
  QStringList order;  // "partial", "final", "done"
  double loudest = 0.0;
  ASSERT_TRUE(awaited(listened(
      recognizer, ListenOptions{},
      [&](const RecognitionResult& r) {
        (r.final ? finals : partials) << r.words;
        // Repeats are folded: partial, partial, final is kept as "partial", "final". A partial
        // after the final phrase would add a third entry and fail the comparison below.
        if (order.isEmpty() || order.back() != (r.final ? "final" : "partial")) order << (r.final ? "final" : "partial");
      },
      [&](double level) { loudest = std::max(loudest, level); })));
  // The end of the listen task is not taken as the end of recognition; the lists are compared only
  // after the "done" status.
  ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.contains(QStringLiteral("done")); }, 60000));
  order << "done";

  EXPECT_FALSE(partials.isEmpty());
  EXPECT_EQ(finals, QStringList{QStringLiteral("go forward ten meters")});
  EXPECT_EQ(order, (QStringList{"partial", "final", "done"}));
  EXPECT_EQ(statuses, (QStringList{"listening", "notListening", "done"}));
  EXPECT_GT(loudest, 0.01);
  EXPECT_LE(loudest, 1.0);
  EXPECT_TRUE(errors.isEmpty());
}

TEST(LinuxRecognizer, DictatesTheSampleAndEndsAtThePauseWhenNotContinuous) {
  if (!haveSampleAndModel()) GTEST_SKIP() << "no model or sample";
  RawFileAudioSource source(kSample, seconds(5));
  LinuxRecognizer recognizer(source);
  Dictation dictation(recognizer);
  QStringList phrases;
  QStringList partials;
  QObject::connect(&dictation, &Dictation::changed, &dictation, [&] {
    // The signal also fires when the partial text is empty or unchanged, so only new, non-empty
    // text is kept.
    if (!dictation.partialText().isEmpty() && (partials.isEmpty() || partials.back() != dictation.partialText()))
      partials << dictation.partialText();
  });
  Settings settings;
  settings.dictationContinuous = false;
  ASSERT_TRUE(awaited(dictation.start(settings, [&](const QString& p) { phrases << p; })));
  EXPECT_TRUE(dictation.listening());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dictation.listening(); }, 60000));
  EXPECT_FALSE(partials.isEmpty());
  // The recogniser's own final phrase is all lower case, as the first test shows; the capital is
  // added on the way through Dictation.
  EXPECT_EQ(phrases, QStringList{QStringLiteral("Go forward ten meters")});
  EXPECT_FALSE(dictation.error().has_value());
  // One start means that the source was not opened again after the pause.
  EXPECT_EQ(source.starts(), 1);
}

TEST(LinuxRecognizer, ListsTheInstalledModels) {
  if (!haveSampleAndModel()) GTEST_SKIP() << "no model or sample";
  RawFileAudioSource source(kSample, seconds(0));
  LinuxRecognizer recognizer(source);
  Dictation dictation(recognizer);
  const auto locales = awaited(dictation.locales());
  EXPECT_TRUE(locales.contains(RecognitionLocale{QStringLiteral("en-US"), QStringLiteral("English (United States)")}));
}

TEST(LinuxRecognizer, WithoutModelsRecognitionIsNotAvailable) {
  QTemporaryDir empty;
  RawFileAudioSource source(kSample, seconds(0));
  // The model root is an empty directory, so the result does not depend on what is installed and
  // no skip is needed.
  LinuxRecognizer recognizer(source, empty.path());
  Dictation dictation(recognizer);
  EXPECT_FALSE(awaited(dictation.start(Settings{}, nullptr)));
  EXPECT_EQ(dictation.error(), Dictation::kNotAvailable);
  EXPECT_TRUE(awaited(dictation.locales()).isEmpty());
}

TEST(LinuxRecognizer, NoMicrophoneFailsTheListenRequest) {
  if (!haveSampleAndModel()) GTEST_SKIP() << "no model or sample";
  NoMicrophone source;
  LinuxRecognizer recognizer(source);
  Dictation dictation(recognizer);
  EXPECT_FALSE(awaited(dictation.start(Settings{}, nullptr)));
  // The text thrown by the source reaches the user unchanged, while start() itself only returns
  // false.
  EXPECT_EQ(dictation.error(), QStringLiteral("No microphone is connected."));
  EXPECT_FALSE(dictation.listening());
}
