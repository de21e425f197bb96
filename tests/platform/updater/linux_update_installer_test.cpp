/*
 * Runs the update installer on a throwaway installation in a temporary folder and checks what is
 * on disk afterwards. The fixture lays out two versions with a `current` link naming the newer,
 * plus files that no update may touch. A test makes a package, by the real script or by tarGz,
 * hands it with its checksum to install, and then compares things such as the link, the list of
 * versions, the snapshot from outsideVersions and the counts of relaunches and quits. One test
 * runs the package and install scripts in a row without the installer.
 */
#include "platform/updater/linux_update_installer.h"

#include "core/ports/relauncher.h"
#include "core/updater/checksum_text.h"
#include "platform/updater/self_updating_layout.h"
#include "support/await.h"
#include "support/qstring_printer.h"
#include "support/tar_builder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace mp;
using namespace mp::test;
using Kind = TarEntry::Kind;

namespace {

// Stands in for the program's relauncher: counts the requests and, with refuse set, fails them.
// The count goes up before the throw, so a refused request is counted too.
class CountingRelauncher final : public Relauncher {
 public:
  int asked = 0;
  bool refuse = false;
  QCoro::Task<> requestRelaunch() override {
    ++asked;
    if (refuse) throw std::runtime_error("no channel relaunch");
    co_return;
  }
};

// Creates missing parent folders and replaces an existing file. A short write counts as failure.
// With executable set, the owner's execute bit is added to whatever permissions the file got.
bool writeFile(const QString& path, const QByteArray& content, bool executable = false) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) return false;
  file.close();
  if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  return true;
}

QString sha256Of(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class LinuxUpdateInstallerTest : public ::testing::Test {
 protected:
  LinuxUpdateInstallerTest() {
    // <base>/app is the installation; <base>/outside stands for the rest of the disk.
    for (const QString version : {"0.9.3", "0.9.4"}) {
      writeFile(versionFile(version, "MirelPindle"), "runner " + version.toLatin1(), true);
      writeFile(versionFile(version, "data/app.so"), "library " + version.toLatin1());
    }
    // The link's target is relative, so it is resolved from app/, where the link lies, and not
    // from the working directory.
    QFile::link("versions/0.9.4", path("app/current"));
    writeFile(path("app/settings-note.txt"), "left alone");
    writeFile(path("outside/precious.txt"), "left alone");
  }

  QString path(const QString& relative) const { return QDir(base.path()).filePath(relative); }
  QString versionFile(const QString& version, const QString& file) const {
    return path("app/versions/" + version + "/" + file);
  }
  QString running() const { return path("app/versions/0.9.4"); }
  QString currentTarget() const { return QFile::symLinkTarget(path("app/current")); }
  // Hidden entries are listed too, so a half-unpacked folder left under a dotted name would show
  // up. Sorting by name keeps the comparison with a fixed list stable.
  QStringList versions() const {
    return QDir(path("app/versions")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  // Every path under the base but versions/, with its content or link target.
  std::map<QString, QByteArray> outsideVersions() const {
    std::map<QString, QByteArray> seen;
    // The iterator does not follow links, so `current` appears as one entry and the version behind
    // it is not walked.
    QDirIterator it(base.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QFileInfo info(it.next());
      const QString relative = QDir(base.path()).relativeFilePath(info.filePath());
      // The slash at the end keeps the versions folder itself in the snapshot and leaves out only
      // what lies in it.
      if (relative.startsWith("app/versions/")) continue;
      QFile file(info.filePath());
      // Links are tested first because isFile looks through a link to its target. A file that
      // cannot be opened is recorded like a folder.
      seen[relative] = info.isSymLink() ? QFile::encodeName(info.symLinkTarget())
                       : info.isFile() && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                         : QByteArray("<folder>");
    }
    return seen;
  }

  // Installs `package` as 0.9.5; the failure's sentence, or empty.
  std::string install(const QString& package, const QString& sha256) {
    try {
      await(installer.install(package, "0.9.5", sha256));
      return {};
    } catch (const std::exception& e) {
      return e.what();
    }
  }

  QTemporaryDir base;
  CountingRelauncher relauncher;
  int quits = 0;
  // Declared last because it uses base and relauncher. Members are built before the constructor's
  // body runs, so at this point the version folder it is given does not exist yet.
  LinuxUpdateInstaller installer{running(), relauncher, [this] { ++quits; }};
};

TEST_F(LinuxUpdateInstallerTest, InstallsThePackageFromTheScriptAndSwitchesCurrent) {
  // A tiny program tree stands in for the build.
  const QString tree = path("tree");
  ASSERT_TRUE(writeFile(tree + "/MirelPindle", "#!/bin/sh\necho 0.9.5\n", true));
  ASSERT_TRUE(writeFile(tree + "/data/app.so", "library 0.9.5"));
  ASSERT_TRUE(writeFile(tree + "/data/tones/chime.wav", "RIFF"));
  QProcess script;
  script.start("bash", {QStringLiteral(MP_SOURCE_DIR) + "/scripts/package", "--from", tree, "--version", "0.9.5",
                        "--out", path("release")});
  ASSERT_TRUE(script.waitForFinished(60000));
  ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
  // With the source tree gone, whatever is installed below must have come out of the package.
  QDir(tree).removeRecursively();

  const QString package = path("release/MirelPindle-0.9.5-linux-x86_64.tar.gz");
  QFile sums(path("release/sha256sums.txt"));
  ASSERT_TRUE(sums.open(QIODevice::ReadOnly));
  const std::optional<QString> sha256 = checksumFor(QString::fromLatin1(sums.readAll()), QFileInfo(package).fileName());
  ASSERT_TRUE(sha256);

  ASSERT_TRUE(installer.canUpdateItself());
  EXPECT_EQ(install(package, *sha256), "");

  EXPECT_EQ(currentTarget(), path("app/versions/0.9.5"));
  EXPECT_EQ(versions(), (QStringList{"0.9.4", "0.9.5"}));  // the previous kept, the older gone
  EXPECT_TRUE(QFileInfo(path("app/current/MirelPindle")).isExecutable());
  QFile library(path("app/current/data/app.so"));
  ASSERT_TRUE(library.open(QIODevice::ReadOnly));
  EXPECT_EQ(library.readAll(), "library 0.9.5");
  EXPECT_TRUE(QFile::exists(path("app/current/data/tones/chime.wav")));
  EXPECT_EQ(relauncher.asked, 1);
  EXPECT_EQ(quits, 1);
  // The launcher path goes through the link and not the version folder, so it stays valid when a
  // later update moves the link.
  EXPECT_EQ(launcherPath(path("app/versions/0.9.5")), path("app/current/MirelPindle"));
}

TEST(InstallScript, LaysOutTheSelfUpdatingLayoutAndSwitchesVersions) {
  QTemporaryDir base;
  const QString root = base.filePath("home/mirel-pindle");
  auto run = [&](const QString& script, const QStringList& arguments) {
    QProcess process;
    process.start("bash", QStringList{QStringLiteral(MP_SOURCE_DIR) + "/scripts/" + script} + arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  };
  // The first round installs into a folder that does not exist yet; the second must add a version
  // beside the first and move the link.
  for (const QString version : {"0.9.4", "0.9.5"}) {
    const QString tree = base.filePath("tree-" + version);
    ASSERT_TRUE(writeFile(tree + "/MirelPindle", "#!/bin/sh\n", true));
    ASSERT_TRUE(writeFile(tree + "/data/app.so", "library " + version.toLatin1()));
    run("package", {"--from", tree, "--version", version, "--out", base.filePath("release")});
    run("install", {root, "--package", base.filePath("release/MirelPindle-" + version + "-linux-x86_64.tar.gz")});
    EXPECT_EQ(QFile::symLinkTarget(root + "/current"), root + "/versions/" + version);
    EXPECT_EQ(selfUpdatingRoot(root + "/versions/" + version), root);
  }
  // Both packages have their line in the one checksum file.
  QFile sums(base.filePath("release/sha256sums.txt"));
  ASSERT_TRUE(sums.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(sums.readAll());
  // Both rounds used the same release folder, so packaging the second version must add its line
  // without dropping the first.
  EXPECT_EQ(text.count('\n'), 2);
  EXPECT_TRUE(checksumFor(text, "MirelPindle-0.9.4-linux-x86_64.tar.gz"));
  EXPECT_TRUE(checksumFor(text, "MirelPindle-0.9.5-linux-x86_64.tar.gz"));
  EXPECT_EQ(QDir(root + "/versions").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"0.9.4", "0.9.5"}));
}

TEST_F(LinuxUpdateInstallerTest, AHostileOrBrokenPackageChangesNothingOutsideVersions) {
  const QByteArray top = "MirelPindle-0.9.5-linux-x86_64/";
  const QByteArray outside = QFile::encodeName(path("outside"));
  // A package with nothing wrong in it: one top folder with the program and data/app.so. The cases
  // add to it or cut it down.
  const QList<TarEntry> good = {
      {.path = top, .kind = Kind::folder},
      {.path = top + "MirelPindle", .data = "runner 0.9.5"},
      {.path = top + "data/app.so", .data = "library 0.9.5"},
  };
  // `what` names the case in failure messages, `sentence` is the exact text install must return,
  // and `changeAfterDownload` alters the file so that it no longer matches its checksum.
  struct Case {
    const char* what;
    QList<TarEntry> entries;
    std::string sentence;
    bool changeAfterDownload = false;
  };
  const std::string unsafe = "The update package is not safe to install.";
  // In the two link cases the link stands before the good entries: an unpacker that followed it
  // would write data/precious.txt through `data` into the outside folder. In the incomplete case
  // mid(0, 2) keeps the folder and the program and drops data/app.so.
  const std::vector<Case> cases = {
      {"a path with ..", good + QList<TarEntry>{{.path = top + "../../outside/precious.txt", .data = "overwritten"}},
       unsafe},
      {"an absolute path", good + QList<TarEntry>{{.path = outside + "/precious.txt", .data = "overwritten"}}, unsafe},
      {"a link out by an absolute target",
       QList<TarEntry>{{.path = top + "data", .kind = Kind::symlink, .target = outside},
                       {.path = top + "data/precious.txt", .data = "overwritten"}} +
           good,
       unsafe},
      {"a link out by a relative target",
       QList<TarEntry>{{.path = top + "up", .kind = Kind::symlink, .target = "../../../outside"},
                       {.path = top + "up/precious.txt", .data = "overwritten"}} +
           good,
       unsafe},
      {"a hard link", good + QList<TarEntry>{{.path = top + "data/hard", .kind = Kind::hardlink, .target = "/etc/passwd"}},
       unsafe},
      {"a device", good + QList<TarEntry>{{.path = top + "data/null", .kind = Kind::device}}, unsafe},
      {"a second top folder", good + QList<TarEntry>{{.path = "other/MirelPindle", .data = "x"}}, unsafe},
      {"no data/app.so", good.mid(0, 2), "The update package is incomplete."},
      {"a changed file", good, "The download was damaged (checksum mismatch). It will be tried again later.", true},
  };
  // One snapshot serves all cases, since no case may change anything; the first to do so is named
  // by its own message.
  const auto before = outsideVersions();
  for (const Case& c : cases) {
    const QByteArray archive = tarGz(c.entries);
    const QString package = path("cache/MirelPindle-0.9.5-linux-x86_64.tar.gz");
    ASSERT_TRUE(writeFile(package, archive));
    // The checksum below is taken from the unaltered archive, so the one added byte makes the file
    // disagree with it.
    if (c.changeAfterDownload) writeFile(package, archive + "x");
    // The cache folder holds the package only while a case runs.
    EXPECT_EQ(install(package, sha256Of(archive)), c.sentence) << c.what;
    // The cache lies under the base, so it would otherwise appear in the snapshot and differ from
    // `before`.
    QDir(path("cache")).removeRecursively();

    EXPECT_EQ(currentTarget(), path("app/versions/0.9.4")) << c.what;
    EXPECT_EQ(versions(), (QStringList{"0.9.3", "0.9.4"})) << c.what;
    EXPECT_EQ(outsideVersions(), before) << c.what;
    EXPECT_EQ(relauncher.asked, 0) << c.what;
    EXPECT_EQ(quits, 0) << c.what;
  }
}

TEST_F(LinuxUpdateInstallerTest, WithoutARelaunchTheProgramKeepsRunning) {
  const QByteArray top = "MirelPindle-0.9.5-linux-x86_64/";
  const QByteArray archive = tarGz({{.path = top + "MirelPindle", .data = "runner 0.9.5"},
                                    {.path = top + "data/app.so", .data = "library 0.9.5"}});
  const QString package = path("cache/MirelPindle-0.9.5-linux-x86_64.tar.gz");
  ASSERT_TRUE(writeFile(package, archive));
  relauncher.refuse = true;
  EXPECT_EQ(install(package, sha256Of(archive)), "The update was installed; it starts the next time the program starts.");
  // The link is switched although the relaunch failed: the new version is installed and stays so,
  // while quits at 0 shows that the running program was not closed.
  EXPECT_EQ(currentTarget(), path("app/versions/0.9.5"));
  EXPECT_EQ(quits, 0);
}

TEST_F(LinuxUpdateInstallerTest, OnlyTheSelfUpdatingLayoutUpdatesItself) {
  EXPECT_TRUE(installer.canUpdateItself());
  EXPECT_EQ(launcherPath(running()), path("app/current/MirelPindle"));

  // An older version that `current` does not name is not the installation.
  EXPECT_FALSE(selfUpdatingRoot(path("app/versions/0.9.3")));
  EXPECT_EQ(launcherPath(path("app/versions/0.9.3")), path("app/versions/0.9.3/MirelPindle"));

  // A copy outside versions/ (a build folder, a system package).
  writeFile(path("build/MirelPindle"), "runner", true);
  LinuxUpdateInstaller elsewhere(path("build"), relauncher, [this] { ++quits; });
  EXPECT_FALSE(elsewhere.canUpdateItself());
  EXPECT_EQ(launcherPath(path("build")), path("build/MirelPindle"));
  try {
    // The file is no archive and 00 no real checksum, yet the message speaks of the copy: the
    // layout is checked before the package.
    await(elsewhere.install(path("build/MirelPindle"), "0.9.5", "00"));
    ADD_FAILURE() << "installed";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "This copy can't update itself.");
  }
}

TEST_F(LinuxUpdateInstallerTest, ARootTheUserCannotWriteToDoesNotUpdateItself) {
  QFile::setPermissions(path("app"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // Permission bits do not bind root, so the folder may still be writable; asking tells the two
  // situations apart.
  const bool writable = QFileInfo(path("app")).isWritable();
  const bool updates = installer.canUpdateItself();
  // Restored before anything can return from the test, so the temporary folder can be deleted.
  QFile::setPermissions(path("app"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (writable) GTEST_SKIP() << "running as a user that writes anywhere: the read-only root is not tested";
  EXPECT_FALSE(updates);
}

}  // namespace
