// The built runner started as a process (offscreen): single instance,
// arguments, channels and a missing application library.
#include "runner_harness.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// The arguments the application received, as their UTF-8 bytes.
QList<QByteArray> argumentsSeen(RunnerProcess& runner) {
  // If no such line comes within 10 s, the null string leads to an empty JSON array and so to an
  // empty list.
  const QString line = runner.waitForLine(QStringLiteral("args "), 10000, true);
  const QJsonDocument json = QJsonDocument::fromJson(line.mid(5).toUtf8());
  QList<QByteArray> arguments;
  // The test application prints each argument as hex, as "78" for "x", so empty and unusual
  // arguments can be compared byte by byte.
  for (const QJsonValue& value : json.array()) arguments.append(QByteArray::fromHex(value.toString().toLatin1()));
  return arguments;
}

TEST(RunnerProcess, SecondStartShowsTheRunningWindowAndEndsAtOnce) {
  RunnerInstall install;
  RunnerProcess first;
  first.start(install);
  // The first instance has to be up before the second starts; otherwise it would be open which of
  // the two becomes the running one.
  ASSERT_FALSE(first.waitForLine(QStringLiteral("ready")).isNull());
  EXPECT_FALSE(first.lines().contains(QStringLiteral("window shown")));  // the runner never shows it

  RunnerProcess second;
  second.start(install, {"--autostart"});
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.process().exitCode(), 0);
  // The application library prints lines such as "args" and "ready" as it starts, so an empty
  // output shows that it did not run here.
  EXPECT_TRUE(second.lines().isEmpty()) << "the second start loaded the application";

  // The second start shows its effect in the other process: the first one prints that its window
  // appeared.
  EXPECT_FALSE(first.waitForLine(QStringLiteral("window shown")).isNull());
  EXPECT_EQ(first.process().state(), QProcess::Running);
}

TEST(RunnerProcess, StartsAgainAfterTheFirstInstanceEnded) {
  RunnerInstall install;
  {
    RunnerProcess first;
    first.start(install);
    ASSERT_FALSE(first.waitForLine(QStringLiteral("ready")).isNull());
  }  // killed: its lock goes with it, its socket file stays behind
  RunnerProcess again;
  again.start(install);
  ASSERT_FALSE(again.waitForLine(QStringLiteral("ready")).isNull());
  // A third start checks that the new instance can really be reached: it must end by itself and
  // make `again` show its window, despite the old socket file.
  RunnerProcess third;
  third.start(install);
  ASSERT_TRUE(third.waitForFinished(30000));
  EXPECT_EQ(third.process().exitCode(), 0);
  EXPECT_FALSE(again.waitForLine(QStringLiteral("window shown")).isNull());
}

TEST(RunnerProcess, ArgumentsArriveInOrderAndInvalidUtf8AsEmpty) {
  RunnerInstall install;
  RunnerProcess runner;
  // The four byte strings that are not valid UTF-8 must arrive as empty entries in their places,
  // so eleven arguments stay eleven. "-platform" is an option that Qt takes out of the argument
  // list it is given, yet the application must still receive it and the word after it.
  runner.start(install, {"--autostart", "Grüße ✓ 😀", "", "two words", "\xEF\xBB\xBF" "bom",
                         "\xFF\xFE", "\xC0\xAF", "\xED\xA0\x80", "caf\xC3", "-platform", "last"});
  EXPECT_EQ(argumentsSeen(runner),
            QList<QByteArray>({"--autostart", "Grüße ✓ 😀", "", "two words", "\xEF\xBB\xBF" "bom", "", "", "", "",
                               "-platform", "last"}));
}

TEST(RunnerProcess, NoArgumentsGiveAnEmptyList) {
  RunnerInstall install;
  RunnerProcess runner;
  runner.start(install);
  // The line is printed even without arguments, with an empty JSON array.
  EXPECT_EQ(runner.waitForLine(QStringLiteral("args "), 10000, true), QStringLiteral("args []"));
}

TEST(RunnerProcess, MissingApplicationLibraryEndsWithCodeOneAndOneLine) {
  RunnerInstall install(/*withApp=*/false);
  RunnerProcess runner;
  runner.start(install);
  ASSERT_TRUE(runner.waitForFinished(10000));
  EXPECT_EQ(runner.process().exitCode(), 1);
  const QStringList errors = QString::fromUtf8(runner.process().readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
  // Exactly one line is asked for, which also makes errors[0] valid below.
  ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Failed to create view controller."))) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].contains(QStringLiteral("data/app.so"))) << errors[0].toStdString();
  EXPECT_TRUE(runner.lines().isEmpty());
}

TEST(RunnerProcess, ChannelsAreRegisteredInOrderAndAnswer) {
  RunnerInstall install;
  // Starts from the environment of the install, because start() uses a given environment as it is;
  // one with TZ alone would lose the offscreen platform and the private runtime folder.
  QProcessEnvironment env = install.environment();
  env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
  RunnerProcess runner;
  runner.start(install, {}, env);
  ASSERT_FALSE(runner.waitForLine(QStringLiteral("ready")).isNull());
  // A copy taken once "ready" was seen, so the lines checked below have to be printed before it.
  const QStringList lines = runner.lines();
  // The running program adds a relaunch channel after the four that registerDesktopChannels sets
  // up.
  EXPECT_TRUE(lines.contains(QStringLiteral("channels audioPlayback,localTimeZone,speechRecognition,openAddress,relaunch")))
      << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("time zone Europe/Berlin")));
  // The error sentences must reach the loaded library unchanged, the same ones that the channel
  // tests expect.
  EXPECT_TRUE(lines.contains(QStringLiteral("speech failed: not available")));
  EXPECT_TRUE(lines.contains(QStringLiteral("open failed: address not allowed")));
}

}  // namespace
}  // namespace mp::test
