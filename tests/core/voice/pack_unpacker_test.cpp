/*
 * Unpacks small archives built in memory and compares the whole resulting folder tree with what is
 * expected. The fixture keeps the archive beside the voices folder, so whatever the unpacker
 * leaves inside or next to that folder shows up in the listing. The cases cover a normal pack,
 * entries that point elsewhere or are not plain files, the size cap, and replacing a pack that is
 * already there.
 */
#include "core/voice/pack_unpacker.h"

#include "support/tar_builder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace mp;
using namespace mp::test;
using Kind = TarEntry::Kind;

namespace {

class PackUnpackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    voices = QDir(root.path()).filePath("voices");
    QDir().mkpath(voices);
    archive = QDir(root.path()).filePath("pack.tar.bz2");
  }

  // Opening for writing truncates, so a second call replaces the earlier archive. The file is
  // flushed and closed when it goes out of scope, before the unpacker reads it.
  void writeArchive(const QList<TarEntry>& entries) {
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tarBz2(entries));
  }

  // Every path under the temporary root, relative to it, the archive left out.
  QStringList everything() const {
    QStringList out;
    // Hidden and System make dot-named leftovers, dangling links and pipes visible, so a stray
    // staging folder or special file would fail the comparison.
    QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = QDir(root.path()).relativeFilePath(it.next());
      if (path != "pack.tar.bz2") out << path;
    }
    // QDirIterator promises no order, so the list is sorted to compare with a fixed one.
    out.sort();
    return out;
  }

  QByteArray read(const QString& relative) const {
    QFile file(QDir(voices).filePath(relative));
    // The marker tells a file that cannot be opened from one that is there but empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir root;
  QString voices;
  QString archive;
};

TEST_F(PackUnpackerTest, UnpacksTheTopFolderWithPlainPermissions) {
  // The last entry begins with "./" and still counts as part of pack. Its folder pack/data has no
  // entry of its own and has to be created on the way.
  writeArchive({{.path = "pack/", .kind = Kind::folder},
                {.path = "pack/model.onnx", .data = "model"},
                {.path = "./pack/data/phontab", .data = "phonemes"}});
  unpackTopFolder(archive, voices, "pack", 1 << 20);

  EXPECT_EQ(everything(), QStringList({"voices", "voices/pack", "voices/pack/data", "voices/pack/data/phontab",
                                       "voices/pack/model.onnx"}));
  EXPECT_EQ(read("pack/model.onnx"), "model");
  EXPECT_EQ(read("pack/data/phontab"), "phonemes");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(QDir(voices).filePath("pack/model.onnx")).constData(), &st), 0);
  // The mask 07000 covers the set-user-ID, set-group-ID and sticky bits, so a nonzero result means
  // a special bit reached the unpacked file.
  EXPECT_EQ(st.st_mode & 07000, 0u) << "set-id bits from the archive";
}

TEST_F(PackUnpackerTest, HostileEntriesWriteNothingOutsideThePackFolder) {
  // The absolute target lies inside the temporary root, so a write to it would appear in
  // everything() and be deleted with the root.
  const QByteArray absolute = QFile::encodeName(QDir(root.path()).filePath("absolute-escape"));
  writeArchive({
      {.path = "pack/model.onnx", .data = "model"},
      {.path = "../dotdot-escape", .data = "x"},
      {.path = "pack/../../dotdot-escape2", .data = "x"},
      {.path = absolute, .data = "x"},
      {.path = "pack/link", .kind = Kind::symlink, .target = QFile::encodeName(root.path())},
      {.path = "pack/link/through-link", .data = "x"},
      {.path = "pack/hard", .kind = Kind::hardlink, .target = absolute},
      {.path = "pack/fifo", .kind = Kind::fifo},
      {.path = "pack/null", .kind = Kind::device},
      {.path = "other-top/file", .data = "x"},
      {.path = "stray", .data = "x"},
  });
  // Must not throw: unwanted entries are skipped and the good file is still unpacked.
  unpackTopFolder(archive, voices, "pack", 1 << 20);

  // The link itself is never made, so the file meant to go through it stays in the pack.
  EXPECT_EQ(everything(), QStringList({"voices", "voices/pack", "voices/pack/link", "voices/pack/link/through-link",
                                       "voices/pack/model.onnx"}));
  EXPECT_FALSE(QFileInfo(QDir(voices).filePath("pack/link")).isSymLink());
}

TEST_F(PackUnpackerTest, StopsPastTheSizeCapLeavingNothingBehind) {
  // Each file fits under the cap of 1000 bytes, but together they make 1200, so the cap has to
  // count the running total. The first file must not remain either.
  writeArchive({{.path = "pack/a.onnx", .data = QByteArray(600, 'a')}, {.path = "pack/b", .data = QByteArray(600, 'b')}});
  EXPECT_THROW(unpackTopFolder(archive, voices, "pack", 1000), std::runtime_error);
  EXPECT_EQ(everything(), QStringList({"voices"}));
}

TEST_F(PackUnpackerTest, ReplacesAnEarlierPackOnlyWhenTheNewOneIsComplete) {
  QDir().mkpath(QDir(voices).filePath("pack"));
  QFile old(QDir(voices).filePath("pack/old.txt"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();

  QFile broken(archive);
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // Keeping just the first 60 bytes cuts the compressed stream short, as an interrupted download
  // would.
  broken.write(tarBz2({{.path = "pack/new.onnx", .data = QByteArray(4000, 'n')}}).left(60));
  // Flushes the bytes to disk; the unpacker opens the archive by its path.
  broken.close();
  EXPECT_THROW(unpackTopFolder(archive, voices, "pack", 1 << 20), std::runtime_error);
  // After the failure the old pack is untouched and no partial folder lies beside it.
  EXPECT_EQ(everything(), QStringList({"voices", "voices/pack", "voices/pack/old.txt"}));

  writeArchive({{.path = "pack/new.onnx", .data = "new"}});
  unpackTopFolder(archive, voices, "pack", 1 << 20);
  // old.txt is gone, so the new pack replaces the folder and is not merged into it.
  EXPECT_EQ(everything(), QStringList({"voices", "voices/pack", "voices/pack/new.onnx"}));
}

}  // namespace
