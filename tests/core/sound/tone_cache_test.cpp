/*
 * Checks how a sound id becomes the path of a playable file. A listed tone is rendered and written
 * on first use, then reused as it lies on disk; a custom id gives its own file or falls back to
 * the bell; other ids give an empty path and leave the disk untouched. Failures to create the
 * folder or the file come out as ToneCacheError.
 */
#include "core/sound/tone_cache.h"

#include "core/sound/tone_synth.h"
#include "core/sound/wav_writer.h"
#include "support/wav_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;

namespace {

// A file that cannot be opened reads as empty, so a missing tone shows up as a wrong size in the
// caller.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves just this helper, not the test that called it. The file is flushed and
// closed when f goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class ToneCacheTest : public testing::Test {
 protected:
  QTemporaryDir _tmp;
  // Parents that do not exist yet: the cache creates them.
  QString _folder = _tmp.path() + QStringLiteral("/support/tones");
  ToneCache _cache{_folder};

  QStringList cachedFiles() const { return QDir(_folder).entryList(QDir::Files | QDir::NoDotAndDotDot); }
};

}  // namespace

TEST(ToneCacheFolder, IsTonesInTheApplicationSupportFolder) {
  // The expected path is built from XDG_DATA_HOME, so that variable has to be set when the tests
  // run.
  const QString expected = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/MirelPindle/Mirel Pindle/tones";
  EXPECT_EQ(ToneCache::defaultFolder(), expected);
}

TEST_F(ToneCacheTest, WritesEachToneAsAV1WavFile) {
  const std::pair<const char*, int> sizes[] = {
      {"chime", 44100}, {"marimba", 39690}, {"bell", 48510},  {"pulse", 26460},
      {"alarm", 22050}, {"siren", 44100},   {"klaxon", 19845}, {"buzzer", 17640},
  };
  for (const auto& [id, n] : sizes) {
    SCOPED_TRACE(id);
    const QString path = _cache.fileFor(QString::fromLatin1(id));
    EXPECT_EQ(path, _folder + "/" + id + ".v1.wav");
    const QByteArray wav = readAll(path);
    // A 44-byte header and two bytes per sample: the chime's 44100 samples make 44 + 88200 = 88244
    // bytes. The size field at offset 4 leaves out the first 8 bytes, hence 36 + 2n.
    ASSERT_EQ(wav.size(), 44 + 2 * n);
    EXPECT_EQ(wavU32(wav, 4), static_cast<std::uint32_t>(36 + 2 * n));
    EXPECT_EQ(wavU32(wav, 40), static_cast<std::uint32_t>(2 * n));
    EXPECT_EQ(wav, encodeWav(renderTone(QString::fromLatin1(id)), kToneSampleRate));
  }
  EXPECT_EQ(cachedFiles().size(), 8);
}

TEST_F(ToneCacheTest, AnExistingFileIsUsedAndNeverRewritten) {
  const QString path = _cache.fileFor(QStringLiteral("alarm"));
  // Text that is no WAV at all, so any rewrite would show. The second ToneCache below has no
  // memory of the first call and must go by the file on disk.
  writeFile(path, "kept as it is");
  EXPECT_EQ(_cache.fileFor(QStringLiteral("alarm")), path);
  EXPECT_EQ(ToneCache(_folder).fileFor(QStringLiteral("alarm")), path);
  EXPECT_EQ(readAll(path), "kept as it is");
}

TEST_F(ToneCacheTest, NoneAndUnknownIdsPlayNothingAndWriteNothing) {
  for (const char* id : {"none", "gong", "", "Bell", "../../escape", "bell/../../x", "/tmp/x", "chime.v1"}) {
    EXPECT_EQ(_cache.fileFor(QString::fromLatin1(id)), QString()) << id;
  }
  EXPECT_TRUE(cachedFiles().isEmpty());
  // Not even the parent folders may appear: the id is rejected before anything is created.
  EXPECT_TRUE(QDir(_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ToneCacheTest, CustomSoundPlaysOnlyAnExistingLocalFile) {
  const QString own = _tmp.path() + "/my sound.wav";
  writeFile(own, "RIFF");
  QDir(_tmp.path()).mkdir("a folder");
  const QString bell = _folder + "/bell.v1.wav";

  const std::pair<QString, QString> cases[] = {
      {"custom:" + own, own},
      {"custom:" + _tmp.path() + "/missing.wav", bell},
      {"custom:" + _tmp.path() + "/a folder", bell},   // not a regular file
      {QStringLiteral("custom:my sound.wav"), bell},    // relative: not a full path
      {QStringLiteral("custom:C:\\Users\\ada\\x.wav"), bell},
      {QStringLiteral("custom:"), bell},
  };
  for (const auto& [id, file] : cases) EXPECT_EQ(_cache.fileFor(id), file) << id.toStdString();
  // Five fallbacks share one bell file, and the custom sound is played from where it lies, not
  // copied into the cache.
  EXPECT_EQ(cachedFiles(), QStringList{"bell.v1.wav"});
}

TEST_F(ToneCacheTest, AFolderThatCannotBeCreatedThrows) {
  const QString blocker = _tmp.path() + "/occupied";
  writeFile(blocker, "a file where a folder should be");
  ToneCache cache(blocker + "/tones");
  EXPECT_THROW(cache.fileFor(QStringLiteral("bell")), ToneCacheError);
  EXPECT_EQ(cache.fileFor(QStringLiteral("none")), QString());  // nothing to write
}

TEST_F(ToneCacheTest, AToneFileThatCannotBeWrittenThrowsWithTheReason) {
  // A folder where the tone file belongs: it cannot be replaced by the file.
  ASSERT_TRUE(QDir().mkpath(_folder + "/siren.v1.wav"));
  // Caught by hand instead of with EXPECT_THROW, because the message has to name the path before
  // the reason.
  try {
    _cache.fileFor(QStringLiteral("siren"));
    FAIL() << "expected ToneCacheError";
  } catch (const ToneCacheError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Could not write " + _folder + "/siren.v1.wav: "))
        << e.what();
  }
}
