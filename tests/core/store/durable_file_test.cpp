/*
 * Checks how documents are read, written and set aside on a real file system, using a temporary
 * folder for each test. Reading has to tell a missing file from a refused one and must not follow
 * links. Writing has to put a new regular file under the name, whatever link stood there. Setting
 * aside moves a file to a name that is still free, so earlier copies survive.
 */
#include "core/store/durable_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mp;

namespace {

// The assertion leaves only this helper when it fails, and the calling test goes on. The bytes are
// complete on return because the QFile closes as it goes out of scope.
void put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Whatever is planted under a document's name, reading it neither blocks nor
// grows without bound: only a regular file of a sane size is read.
TEST(DurableFile, OnlyRegularFilesOfASaneSizeAreRead) {
  QTemporaryDir tmp;
  const QString dir = tmp.path();
  struct Case {
    const char* name;
    std::function<void(const QString&)> plant;
  };
  // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends. The link to
  // a harmless regular file is refused all the same, so the rule concerns links and not their
  // targets. The 20 is cast before the shift because 20 << 30 does not fit into a 32-bit int; the
  // file takes up almost no disk space.
  const std::vector<Case> cases{
      {"pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
      {"folder", [](const QString& p) { QDir().mkpath(p); }},
      {"link to /dev/zero", [](const QString& p) { ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(p).constData()), 0); }},
      {"link to a regular file",
       [&](const QString& p) {
         put(dir + "/real", "[1]");
         ASSERT_EQ(::symlink(QFile::encodeName(dir + "/real").constData(), QFile::encodeName(p).constData()), 0);
       }},
      {"20 GB sparse file",
       [](const QString& p) {
         const int fd = ::open(QFile::encodeName(p).constData(), O_WRONLY | O_CREAT, 0600);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::ftruncate(fd, off_t(20) << 30), 0);
         ::close(fd);
       }},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const QString path = dir + "/case-" + QString::number(i);
    c.plant(path);
    const FileRead read = readRegularFile(path);
    EXPECT_EQ(read.status, FileRead::Status::Refused);
    EXPECT_FALSE(read.problem.isEmpty());
    EXPECT_FALSE(readWholeFile(path).has_value());
  }
  // A missing file has a status of its own, so callers can tell a first start from a file they
  // must not touch.
  EXPECT_EQ(readRegularFile(dir + "/missing").status, FileRead::Status::Missing);
  put(dir + "/plain", "[1,2]");
  EXPECT_EQ(readRegularFile(dir + "/plain").bytes, "[1,2]");
  // The content is 5 bytes long, one more than the limit of 4.
  EXPECT_EQ(readRegularFile(dir + "/plain", 4).status, FileRead::Status::Refused) << "beyond the given limit";
}

// A link planted under the name a file is written to is replaced, never written through.
TEST(DurableFile, WritingReplacesAPlantedLinkInsteadOfFollowingIt) {
  QTemporaryDir tmp;
  const QString victim = tmp.path() + "/victim";
  const QString name = tmp.path() + "/doc.json.tmp";
  put(victim, "victim");
  ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(name).constData()), 0);

  writeFile(name, "new", 0600);

  EXPECT_EQ(readWholeFile(victim), QByteArray("victim"));
  EXPECT_EQ(readWholeFile(name), QByteArray("new"));
  // lstat() looks at the name itself; stat() would follow a link that was still there and report a
  // regular file.
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DurableFile, SettingAsideNeverOverwritesAnEarlierCopy) {
  QTemporaryDir tmp;
  const QString doc = tmp.path() + "/notes.json";
  put(doc, "first");
  EXPECT_EQ(setAside(doc, "20261216-090000"), doc + ".damaged-20261216-090000");
  put(doc, "second");
  // With the same stamp the first name is taken, so the second copy gets "-2" added. The returned
  // path is the name really used.
  EXPECT_EQ(setAside(doc, "20261216-090000"), doc + ".damaged-20261216-090000-2");
  EXPECT_EQ(readWholeFile(doc + ".damaged-20261216-090000"), QByteArray("first"));
  EXPECT_EQ(readWholeFile(doc + ".damaged-20261216-090000-2"), QByteArray("second"));
  EXPECT_FALSE(QFile::exists(doc));
}

}  // namespace
