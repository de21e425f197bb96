/*
 * These tests put several SingleInstance objects in one process and let them contend for the same
 * folder, so an object's scope stands for the lifetime of a running program. A test takes the lock
 * with acquire(), opens the socket with listen(), then has another object call
 * wakeRunningInstance() while a QSignalSpy waits on the holder. The spies' waits also run the
 * event loop. A second fixture redirects the environment to check which folder is chosen when none
 * is given, and the last tests hold connections open or use up descriptors.
 */
#include "runner/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace mp::runner {
namespace {

using Start = SingleInstance::Start;

// Each test gets its own fresh folder, so a lock or socket from one test cannot affect the next.
class SingleInstanceTest : public testing::Test {
 protected:
  QTemporaryDir _folder;
};

TEST_F(SingleInstanceTest, OneHolderAtATime) {
  {
    // Both objects die at the end of this block. That gives up the lock, which is why `later` can
    // be First again in the same folder.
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
  // The spy is attached before the wake is sent, and wait() counts only signals that arrive after
  // it starts.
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
  // The lock file outlasts its holder, so its name can be read here instead of being written into
  // the test.
  const QStringList before = QDir(_folder.path()).entryList(QDir::Files);
  ASSERT_EQ(before.size(), 1);  // the lock file
  // Swaps the ending to get the socket's path, so "x.lock" gives "x.socket". A plain file there
  // plays the leftover that listen() has to replace.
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
  // Sockets are listed under QDir::System, not QDir::Files. value(0) gives an empty string when
  // nothing matches, which the next line catches.
  const QString socketPath = QDir(_folder.path()).entryList({QStringLiteral("*.socket")}, QDir::System).value(0);
  ASSERT_FALSE(socketPath.isEmpty());
  QLocalSocket other;
  other.connectToServer(_folder.filePath(socketPath));
  ASSERT_TRUE(other.waitForConnected(5000));
  other.write("show me the data");
  other.waitForBytesWritten(5000);
  QSignalSpy closed(&other, &QLocalSocket::disconnected);
  // The test never closes `other` itself, so the disconnect has to come from the listener. Only
  // after it does a count of zero show that the bytes were turned down and not merely still
  // unread.
  EXPECT_TRUE(closed.wait(5000));
  EXPECT_EQ(woken.count(), 0);
}

TEST_F(SingleInstanceTest, NoRunningInstanceMeansNothingToWake) {
  SingleInstance nobody(_folder.path());
  nobody.wakeRunningInstance();  // returns at once; nothing listens
  SingleInstance first(_folder.path());
  // A wake that reached nobody must leave nothing behind that keeps the next start from being
  // First.
  EXPECT_EQ(first.acquire(), Start::First);
}

TEST_F(SingleInstanceTest, WithoutALockFileTheStartCountsAsFirst) {
  const QString readOnly = _folder.filePath(QStringLiteral("ro"));
  ASSERT_TRUE(QDir().mkpath(readOnly));
  // Mode 0500 lets the owner list and enter the folder but not create files in it, so no lock file
  // can be made.
  ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0500), 0);
  // Root may write whatever the mode says, so the lock would succeed and the case would not arise.
  if (::access(QFile::encodeName(readOnly).constData(), W_OK) == 0) GTEST_SKIP() << "running as root";
  SingleInstance first(readOnly);
  EXPECT_EQ(first.acquire(), Start::First);
  SingleInstance second(readOnly);
  EXPECT_EQ(second.acquire(), Start::First);
}

// Saves both variables, unsets XDG_RUNTIME_DIR and points TMPDIR at a fresh folder. _temp is
// initialised before the constructor's body runs, so it is itself created under the original
// TMPDIR.
class SessionFolder : public testing::Test {
 protected:
  SessionFolder() : _runtime(qgetenv("XDG_RUNTIME_DIR")), _tmp(qgetenv("TMPDIR")) {
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(_temp.path()));
  }
  // The body runs before the members are destroyed, so TMPDIR no longer names _temp's folder when
  // that folder is deleted.
  ~SessionFolder() override {
    qputenv("XDG_RUNTIME_DIR", _runtime);
    if (_tmp.isEmpty()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", _tmp);
  }
  // For user id 1000 this is "mirelpindle-1000" inside the temporary folder.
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
  // The mask drops the file type bits: 040700 & 0777 is 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SessionFolder, RefusesAFallbackFolderOthersCanReach) {
  ASSERT_EQ(::mkdir(QFile::encodeName(expected()).constData(), 0777), 0);
  // mkdir's mode is cut by the umask, for example to 0755 under 022, so chmod sets the full 0777.
  ASSERT_EQ(::chmod(QFile::encodeName(expected()).constData(), 0777), 0);
  // The user's cache folder takes its place.
  const QString folder = SingleInstance::sessionFolder();
  EXPECT_TRUE(folder.startsWith(QFile::decodeName(qgetenv("XDG_CACHE_HOME")) + u'/')) << folder.toStdString();
  struct stat st {};
  // lstat looks at the entry itself, so a link to a private folder would not pass as one.
  ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SessionFolder, AnUnsafeFolderPassesTheLockOnRatherThanGivingItUp) {
  // Others can reach the fallback folder: three starts all used to run at once.
  ASSERT_EQ(::mkdir(QFile::encodeName(expected()).constData(), 0777), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(expected()).constData(), 0777), 0);
  // No folder is passed, so each object works out its own. They have to arrive at the same one for
  // the later starts to see this lock.
  SingleInstance first;
  ASSERT_EQ(first.acquire(), Start::First);
  first.listen();
  QSignalSpy woken(&first, &SingleInstance::wakeRequested);
  SingleInstance second;
  EXPECT_EQ(second.acquire(), Start::Another);
  second.wakeRunningInstance();
  EXPECT_TRUE(woken.wait(5000));
  SingleInstance third;
  EXPECT_EQ(third.acquire(), Start::Another);
}

TEST_F(SessionFolder, ALockPathThatIsAFolderOrALinkPassesTheLockOn) {
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(_temp.path()));
  QString lockName;
  {
    // The probe makes a lock only to reveal its file name, and releases it at the end of the
    // block.
    SingleInstance probe;
    ASSERT_EQ(probe.acquire(), Start::First);
    lockName = QDir(_temp.path()).entryList({QStringLiteral("*.lock")}, QDir::Files).value(0);
  }
  ASSERT_FALSE(lockName.isEmpty());
  const QString lockPath = _temp.filePath(lockName);
  for (const bool asLink : {false, true}) {
    SCOPED_TRACE(asLink ? "link" : "folder");
    // remove() clears the probe's file on the first pass but does not delete a folder, so
    // removeRecursively() clears the one the first pass made before the link takes its place.
    QFile::remove(lockPath);
    QDir(lockPath).removeRecursively();
    if (asLink) {
      // Nothing creates "elsewhere", so the link points at a missing file.
      ASSERT_TRUE(QFile::link(_temp.filePath(QStringLiteral("elsewhere")), lockPath));
    } else {
      ASSERT_TRUE(QDir().mkpath(lockPath));
    }
    SingleInstance first;
    ASSERT_EQ(first.acquire(), Start::First);
    SingleInstance second;
    EXPECT_EQ(second.acquire(), Start::Another);
  }
}

// Lowers this process's descriptor limit for one test.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t soft) {
    ::getrlimit(RLIMIT_NOFILE, &_saved);
    // Only the soft limit changes. The hard limit stays as it was, which lets the destructor raise
    // the soft one again without privileges.
    rlimit lowered = _saved;
    lowered.rlim_cur = soft;
    _set = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &_saved); }
  bool set() const { return _set; }

 private:
  rlimit _saved{};
  bool _set = false;
};

// Reads Linux's /proc, which has one entry per open descriptor. The result is a base for the
// lowered limit.
int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System).size()); }

// Returns a connected descriptor that the caller must close, or -1. Being non-blocking, connect
// fails at once when the listener's queue is full instead of hanging the test. The path must fit
// sun_path with room for the terminating zero, which the zeroed address supplies.
int connectTo(const QByteArray& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST_F(SingleInstanceTest, ASilentConnectionIsClosed) {
  SingleInstance first(_folder.path());
  ASSERT_EQ(first.acquire(), Start::First);
  first.listen();
  const QString socketPath = QDir(_folder.path()).entryList({QStringLiteral("*.socket")}, QDir::System).value(0);
  QLocalSocket idle;
  idle.connectToServer(_folder.filePath(socketPath));
  ASSERT_TRUE(idle.waitForConnected(5000));
  QSignalSpy closed(&idle, &QLocalSocket::disconnected);
  // The test sends nothing, so only the listener's own time limit can end the connection, and it
  // must do so within ten seconds.
  EXPECT_TRUE(closed.wait(10000));
}

TEST_F(SingleInstanceTest, WakingOutlastsRunningOutOfDescriptors) {
  SingleInstance first(_folder.path());
  ASSERT_EQ(first.acquire(), Start::First);
  first.listen();
  QSignalSpy woken(&first, &SingleInstance::wakeRequested);
  const QString socketName = QDir(_folder.path()).entryList({QStringLiteral("*.socket")}, QDir::System).value(0);
  ASSERT_FALSE(socketName.isEmpty());
  const QByteArray socketPath = QFile::encodeName(_folder.filePath(socketName));
  {
    // Idle connections queue up until no descriptor is left for accepting them.
    DescriptorLimit limit(rlim_t(openDescriptors() + 20));
    ASSERT_TRUE(limit.set());
    QList<int> idle;
    // The listener shares this process, so these client ends use up the same descriptors it needs
    // for accepting. The loop ends when a connection fails or 100 are held.
    for (int fd = connectTo(socketPath); fd >= 0 && idle.size() < 100; fd = connectTo(socketPath)) idle.append(fd);
    ASSERT_GE(idle.size(), 10);
    // qWait runs the event loop, without which the listener would not try to accept at all.
    QTest::qWait(500);  // the listener meets the limit
    for (int fd : idle) ::close(fd);
    QTest::qWait(1500);  // room again
  }
  // The listener must still own its path after the shortage. The limit is already restored here,
  // so `second` can open its lock and socket.
  EXPECT_TRUE(QFile::exists(QFile::decodeName(socketPath)));
  SingleInstance second(_folder.path());
  ASSERT_EQ(second.acquire(), Start::Another);
  second.wakeRunningInstance();
  EXPECT_TRUE(woken.wait(5000));
}

}  // namespace
}  // namespace mp::runner
