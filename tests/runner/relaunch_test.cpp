// After the application asks for a relaunch (an installed update) and ends,
// the runner starts <root>/current/MirelPindle, the version now installed.
#include "runner/relaunch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Creates a file its owner can run, and returns false if a step fails. It is closed before the
// permissions are set: that writes out the buffered content, and Linux refuses to execute a file
// that is still open for writing.
bool writeExecutable(const QString& path, const QByteArray& content) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return false;
  file.close();
  return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Builds the layout of a self-updating install in a temporary folder: version 1 is the one that
// runs, version 2 the one just installed, and the link `current` points to version 2.
class RelaunchTest : public ::testing::Test {
 protected:
  RelaunchTest() {
    QDir dir(root.path());
    dir.mkpath("versions/1/data");
    dir.mkpath("versions/2");
    dir.mkpath("runtime");
    QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The target is relative to the folder of the link, so `current` leads to versions/2 under the
    // same root.
    QFile::link("versions/2", path("current"));
  }
  QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }

  QTemporaryDir root;
};

TEST_F(RelaunchTest, OnlyTheSelfUpdatingLayoutHasAVersionToStart) {
  ASSERT_TRUE(writeExecutable(path("versions/2/MirelPindle"), "#!/bin/sh\n"));
  // The answer keeps the path through `current` instead of resolving it to versions/2. The root
  // itself is not a version folder and has no target, and neither has version 1 once the program
  // behind `current` is gone.
  EXPECT_EQ(mp::runner::relaunchTarget(path("versions/1")), path("current/MirelPindle"));
  EXPECT_EQ(mp::runner::relaunchTarget(root.path()), QString());
  QFile::remove(path("versions/2/MirelPindle"));
  EXPECT_EQ(mp::runner::relaunchTarget(path("versions/1")), QString());
}

TEST_F(RelaunchTest, TheRunnerStartsTheCurrentVersionAfterItEnds) {
  // QFile::copy takes the permissions along, so the copy can be executed.
  ASSERT_TRUE(QFile::copy(QStringLiteral(MP_RUNNER_EXE), path("versions/1/MirelPindle")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(MP_TEST_APP_LIB), path("versions/1/data/app.so")));
  const QString marker = path("relaunched");
  // Version 2 is a shell script that leaves a trace: it writes the number of its arguments into
  // the marker file.
  ASSERT_TRUE(writeExecutable(path("versions/2/MirelPindle"),
                              "#!/bin/sh\necho \"started with $# arguments\" > '" + marker.toUtf8() + "'\n"));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", path("runtime"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path("no-bus"));
  env.insert("MP_TEST_APP_RELAUNCH", "1");
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  QProcess runner;
  runner.setProcessEnvironment(env);
  runner.start(path("versions/1/MirelPindle"), {"--autostart"});
  ASSERT_TRUE(runner.waitForFinished(30000)) << "the runner did not end: " << runner.readAllStandardOutput().toStdString()
                                             << runner.readAllStandardError().toStdString();
  EXPECT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();
  EXPECT_TRUE(QString::fromUtf8(runner.readAllStandardOutput()).contains("relaunch true"));

  // The new version is not a child of this test, so the test can only poll for its marker. It
  // waits for content and not just for the file, because the shell creates the file before echo
  // writes to it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(marker).size() > 0; }, 10000)) << "the current version did not start";
  QFile started(marker);
  ASSERT_TRUE(started.open(QIODevice::ReadOnly));
  // The runner was started with --autostart, but the new version must get no arguments.
  EXPECT_EQ(started.readAll(), "started with 0 arguments\n");
}

}  // namespace
