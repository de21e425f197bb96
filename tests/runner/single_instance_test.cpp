#include "runner/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace mp::runner {
namespace {

using Start = SingleInstance::Start;

class SingleInstanceTest : public testing::Test {
 protected:
  QTemporaryDir _folder;
};

TEST_F(SingleInstanceTest, OneHolderAtATime) {
  {
    SingleInstance first(_folder.path());
    ASSERT_EQ(first.acquire(), Start::First);
    SingleInstance second(_folder.path());
    EXPECT_EQ(second.acquire(), Start::Another);
  }
  SingleInstance later(_folder.path());
  EXPECT_EQ(later.acquire(), Start::First);
}

TEST_F(SingleInstanceTest, ALaterStartWakesTheRunningOne) {
  SingleInstance first(_folder.path());
  ASSERT_EQ(first.acquire(), Start::First);
  first.listen();
  QSignalSpy woken(&first, &SingleInstance::wakeRequested);

  SingleInstance second(_folder.path());
  ASSERT_EQ(second.acquire(), Start::Another);
  second.wakeRunningInstance();
  EXPECT_TRUE(woken.wait(5000));
  EXPECT_EQ(woken.count(), 1);
}

TEST_F(SingleInstanceTest, ASocketLeftByADeadInstanceIsReplaced) {
  {
    SingleInstance dead(_folder.path());
    ASSERT_EQ(dead.acquire(), Start::First);
  }
  const QStringList before = QDir(_folder.path()).entryList(QDir::Files);
  ASSERT_EQ(before.size(), 1);  // the lock file
  QFile stale(_folder.filePath(before[0]).replace(QStringLiteral(".lock"), QStringLiteral(".socket")));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();

  SingleInstance first(_folder.path());
  ASSERT_EQ(first.acquire(), Start::First);
  first.listen();
  QSignalSpy woken(&first, &SingleInstance::wakeRequested);
  SingleInstance().wakeRunningInstance();  // a start elsewhere reaches nobody here
  SingleInstance second(_folder.path());
  second.wakeRunningInstance();
  EXPECT_TRUE(woken.wait(5000));
}

TEST_F(SingleInstanceTest, OnlyTheFixedByteWakes) {
  SingleInstance first(_folder.path());
  ASSERT_EQ(first.acquire(), Start::First);
  first.listen();
  QSignalSpy woken(&first, &SingleInstance::wakeRequested);
  const QString socketPath = QDir(_folder.path()).entryList({QStringLiteral("*.socket")}, QDir::System).value(0);
  ASSERT_FALSE(socketPath.isEmpty());
  QLocalSocket other;
  other.connectToServer(_folder.filePath(socketPath));
  ASSERT_TRUE(other.waitForConnected(5000));
  other.write("show me the data");
  other.waitForBytesWritten(5000);
  QSignalSpy closed(&other, &QLocalSocket::disconnected);
  EXPECT_TRUE(closed.wait(5000));
  EXPECT_EQ(woken.count(), 0);
}

TEST_F(SingleInstanceTest, NoRunningInstanceMeansNothingToWake) {
  SingleInstance nobody(_folder.path());
  nobody.wakeRunningInstance();  // returns at once; nothing listens
  SingleInstance first(_folder.path());
  EXPECT_EQ(first.acquire(), Start::First);
}

TEST_F(SingleInstanceTest, WithoutALockFileTheStartCountsAsFirst) {
  const QString readOnly = _folder.filePath(QStringLiteral("ro"));
  ASSERT_TRUE(QDir().mkpath(readOnly));
  ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0500), 0);
  if (::access(QFile::encodeName(readOnly).constData(), W_OK) == 0) GTEST_SKIP() << "running as root";
  SingleInstance first(readOnly);
  EXPECT_EQ(first.acquire(), Start::First);
  SingleInstance second(readOnly);
  EXPECT_EQ(second.acquire(), Start::First);
}

class SessionFolder : public testing::Test {
 protected:
  SessionFolder() : _runtime(qgetenv("XDG_RUNTIME_DIR")), _tmp(qgetenv("TMPDIR")) {
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(_temp.path()));
  }
  ~SessionFolder() override {
    qputenv("XDG_RUNTIME_DIR", _runtime);
    if (_tmp.isEmpty()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", _tmp);
  }
  QString expected() const { return _temp.path() + QStringLiteral("/mirelpindle-") + QString::number(::getuid()); }

  QTemporaryDir _temp;
  QByteArray _runtime;
  QByteArray _tmp;
};

TEST_F(SessionFolder, PrefersTheRuntimeFolder) {
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(_temp.path()));
  EXPECT_EQ(SingleInstance::sessionFolder(), _temp.path());
}

TEST_F(SessionFolder, FallsBackToAPrivateFolderInTemp) {
  EXPECT_EQ(SingleInstance::sessionFolder(), expected());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(expected()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SessionFolder, RefusesAFallbackFolderOthersCanReach) {
  ASSERT_EQ(::mkdir(QFile::encodeName(expected()).constData(), 0777), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(expected()).constData(), 0777), 0);
  EXPECT_EQ(SingleInstance::sessionFolder(), QString());
}

}  // namespace
}  // namespace mp::runner
