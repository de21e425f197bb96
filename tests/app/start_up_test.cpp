// The start-up order: each step awaited before the next, a failing step
// reported in one line while the rest run; and the autostart switch.
#include "app/application.h"
#include "app/start_steps.h"
#include "core/async/delay.h"
#include "support/await.h"
#include "support/fake_time.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mp::test {
namespace {

TEST(StartSteps, EachStepBeginsAfterTheLastOneCompleted) {
  FakeTime time;
  QStringList log;
  // QCoro tasks start running as soon as they are called, so a step has to be a function that
  // makes its task. A list of ready tasks would have begun all the steps at once.
  auto slow = [&log](QString name, Duration d) -> std::function<QCoro::Task<>()> {
    // A lambda coroutine reads its captures from the lambda object, not from its own frame. The
    // object sits in the step's function, so the step list has to stay alive until the step has
    // ended.
    return [&log, name, d]() -> QCoro::Task<> {
      log.append(name + QStringLiteral(" begins"));
      co_await delay(d);
      log.append(name + QStringLiteral(" ends"));
    };
  };
  // The "empty" step holds no function. The log below goes from "load ends" straight to "shell
  // begins", so such a step is passed over without an error or a delay.
  std::vector<StartStep> steps{
      {QStringLiteral("load"), slow(QStringLiteral("load"), seconds(2))},
      {QStringLiteral("empty"), {}},
      {QStringLiteral("shell"), slow(QStringLiteral("shell"), milliseconds(1))},
      {QStringLiteral("mail"), slow(QStringLiteral("mail"), seconds(5))},
  };
  bool done = false;
  // It captures nothing and takes all it needs as parameters, because a coroutine copies its
  // parameters into its own frame while captures stay behind in the lambda.
  auto run = [](std::vector<StartStep> s, bool* done) -> QCoro::Task<> {
    co_await runStartSteps(std::move(s));
    *done = true;
  };
  // The call returns at the first delay inside "load", so that step has already begun before the
  // fake clock moves.
  auto task = run(std::move(steps), &done);
  EXPECT_EQ(log, QStringList{QStringLiteral("load begins")});
  // One millisecond short of the two seconds "load" waits for; the next advance completes them.
  time.advance(milliseconds(1999));
  EXPECT_EQ(log.size(), 1);
  time.advance(milliseconds(1));
  EXPECT_EQ(log, (QStringList{QStringLiteral("load begins"), QStringLiteral("load ends"),
                              QStringLiteral("shell begins")}));
  // "shell" waits for 1 ms, so this single advance both ends it and begins "mail".
  time.advance(milliseconds(1));
  EXPECT_EQ(log.last(), QStringLiteral("mail begins"));
  EXPECT_FALSE(done);
  time.advance(seconds(5));
  EXPECT_EQ(log.last(), QStringLiteral("mail ends"));
  EXPECT_TRUE(done);
}

TEST(StartSteps, AFailingStepPrintsItsLineAndTheRestRun) {
  QStringList ran;
  std::vector<StartStep> steps{
      {QStringLiteral("secrets"),
       [&ran]() -> QCoro::Task<> {
         ran.append(QStringLiteral("secrets"));
         throw std::runtime_error("The keyring is locked.");
         // Never reached, but it makes the lambda a coroutine. Without it the exception would
         // leave the call itself instead of being kept in the task until it is awaited.
         co_return;
       }},
      {QStringLiteral("mail service"),
       [&ran]() -> QCoro::Task<> {
         ran.append(QStringLiteral("mail service"));
         co_return;
       }},
  };
  ::testing::internal::CaptureStderr();
  await(runStartSteps(std::move(steps)));
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "start-up: secrets failed: The keyring is locked.\n");
  EXPECT_EQ(ran, (QStringList{QStringLiteral("secrets"), QStringLiteral("mail service")}));
}

TEST(StartSteps, ANeededStepThatFailsStopsTheStartAndNamesTheFailure) {
  struct Case {
    const char* what;
    bool loadFails;
    // The step's third member. The test above leaves it out and the later step still runs, so a
    // step is optional unless it says otherwise.
    bool loadNeeded;
    QStringList ran;
    QString result;
  } cases[] = {
      {"all pass", false, true, {"load state", "desktop shell"}, QString()},
      {"an optional step fails", true, false, {"load state", "desktop shell"}, QString()},
      {"a needed step fails", true, true, {"load state"}, QStringLiteral("start-up: load state failed: Not a directory")},
  };
  for (const Case& c : cases) {
    QStringList ran;
    // The name and the flag are captured by value, since both parameters are gone by the time the
    // step runs.
    auto runs = [&ran](const char* name, bool fails) -> std::function<QCoro::Task<>()> {
      return [&ran, name, fails]() -> QCoro::Task<> {
        ran.append(QString::fromLatin1(name));
        if (fails) throw std::runtime_error("Not a directory");
        co_return;
      };
    };
    std::vector<StartStep> steps{
        {QStringLiteral("load state"), runs("load state", c.loadFails), c.loadNeeded},
        {QStringLiteral("desktop shell"), runs("desktop shell", false), true},
    };
    ::testing::internal::CaptureStderr();
    const QString result = await(runStartSteps(std::move(steps)));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ran, c.ran) << c.what;
    // An empty result means the start may go on. A failed optional step gives the empty result
    // too, and shows only in the printed line.
    EXPECT_EQ(result, c.result) << c.what;
    // The line is printed whether or not the step was needed. It ends in a newline, which the
    // returned text doesn't have.
    EXPECT_EQ(printed, c.loadFails ? "start-up: load state failed: Not a directory\n" : "") << c.what;
  }
}

TEST(StartSteps, AQuitDuringAStepLetsItEndAndBeginsNoOther) {
  FakeTime time;
  QStringList ran;
  bool quitting = false;
  std::vector<StartStep> steps{
      {QStringLiteral("load state"),
       [&ran]() -> QCoro::Task<> {
         ran.append(QStringLiteral("load state"));
         co_await delay(seconds(1));
         ran.append(QStringLiteral("load state ends"));
       },
       true},
      {QStringLiteral("desktop shell"),
       [&ran]() -> QCoro::Task<> {
         ran.append(QStringLiteral("desktop shell"));
         co_return;
       },
       true},
  };
  // A successful run also gives an empty text, so this start value shows that the run really came
  // to its end.
  QString result = QStringLiteral("not ended");
  auto run = [](std::vector<StartStep> s, bool* quitting, QString* result) -> QCoro::Task<> {
    *result = co_await runStartSteps(std::move(s), [quitting] { return *quitting; });
  };
  auto task = run(std::move(steps), &quitting, &result);
  // Set while "load state" waits in its delay. The step still logs its end after one second; the
  // question is asked again before "desktop shell", which doesn't begin although it is needed.
  quitting = true;
  time.advance(seconds(1));
  EXPECT_EQ(ran, (QStringList{QStringLiteral("load state"), QStringLiteral("load state ends")}));
  // Not a failed start: the quit ends the program the way it always does.
  EXPECT_EQ(result, QString());
}

TEST(StartSteps, OnlyTheWholeAutostartArgumentIsTheSwitch) {
  struct Case {
    QStringList arguments;
    bool autostart;
  } cases[] = {
      {{}, false},
      {{QStringLiteral("--autostart")}, true},
      {{QStringLiteral("--x"), QStringLiteral("--autostart")}, true},
      {{QStringLiteral("--autostart=1")}, false},
      {{QStringLiteral("--autostartx")}, false},
      {{QStringLiteral("-autostart")}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(startedByAutostart(c.arguments), c.autostart) << c.arguments.join(u' ').toStdString();
}

}  // namespace
}  // namespace mp::test
