/*
 * Checks where the speech library is looked for, that it loads, and that it speaks.
 * sherpaLibraryFolder chooses the folder, loadSherpaApi opens the libraries there and hands back
 * function pointers, and LinuxSherpaTts builds a model and generates samples. The speaking test
 * needs an unpacked voice pack named by MP_TEST_VOICE_PACK and is skipped without one.
 */
#include "platform/voices/linux_sherpa_tts.h"

#include "core/voice/kokoro_speakers.h"
#include "core/voice/wav_from_float.h"
#include "support/qstring_printer.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace mp;

namespace {

// Where the build puts the pinned libraries: beside the program.
const QString kProgramFolder = QStringLiteral(MP_TEST_BINARY_DIR "/runner");

TEST(LinuxSherpaTts, TheLibraryFolderIsAnAbsoluteVariableOrTheProgramsFolder) {
  // Only an absolute path counts, and its trailing slash is dropped; empty and relative values
  // fall back to the program's folder.
  EXPECT_EQ(sherpaLibraryFolder("/opt/sherpa/lib/", "/usr/bin"), "/opt/sherpa/lib");
  EXPECT_EQ(sherpaLibraryFolder("", "/usr/bin"), "/usr/bin");
  EXPECT_EQ(sherpaLibraryFolder("lib", "/usr/bin"), "/usr/bin");
  EXPECT_EQ(sherpaLibraryFolder("./lib", "/usr/bin"), "/usr/bin");
}

TEST(LinuxSherpaTts, ThePinnedLibrariesLoadAndExportTheFourFunctions) {
  ASSERT_TRUE(QFileInfo::exists(kProgramFolder + "/libsherpa-onnx-c-api.so"))
      << "the build copies the speech library beside the program (scripts/setup fetches it)";
  const SherpaApi api = loadSherpaApi(kProgramFolder);
  EXPECT_NE(api.create, nullptr);
  EXPECT_NE(api.destroy, nullptr);
  EXPECT_NE(api.generateWithConfig, nullptr);
  EXPECT_NE(api.destroyAudio, nullptr);
}

TEST(LinuxSherpaTts, AFolderWithoutTheLibrariesFailsWithASentence) {
  try {
    loadSherpaApi(QDir::tempPath() + "/no-such-sherpa-folder");
    FAIL() << "loaded from nowhere";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the speech library could not be loaded");
  }
}

TEST(LinuxSherpaTts, SpeaksHelloWithAmericanAndBritishVoices) {
  const QString pack = QString::fromLocal8Bit(qgetenv("MP_TEST_VOICE_PACK"));
  if (pack.isEmpty()) GTEST_SKIP() << "MP_TEST_VOICE_PACK does not name an unpacked voice pack folder";
  QString model;
  // There is no break, so with several models the last by name is used.
  for (const QFileInfo& f : QDir(pack).entryInfoList(QDir::Files, QDir::Name))
    if (f.fileName().toLower().endsWith(".onnx")) model = f.filePath();
  ASSERT_FALSE(model.isEmpty()) << "no .onnx in " << pack.toStdString();

  LinuxSherpaTts tts(kProgramFolder);
  for (const QString speaker : {"af_heart", "bf_emma"}) {
    SCOPED_TRACE(speaker.toStdString());
    const QString lexicon = kokoroLexicon(speaker);
    const QDir dir(pack);
    // The same object is built again for the second speaker, whose lexicon and language may
    // differ.
    tts.build({.model = model,
               .voices = dir.filePath("voices.bin"),
               .tokens = dir.filePath("tokens.txt"),
               .dataDir = dir.filePath("espeak-ng-data"),
               .lexicon = dir.filePath(lexicon),
               .language = kokoroLanguage(lexicon),
               .threads = 2});
    const SynthesizedAudio audio = tts.generate("Hello", kokoroSpeakerId(speaker), 1.0);
    EXPECT_EQ(audio.sampleRate, 24000);
    EXPECT_GT(audio.samples.size(), 2400u);  // more than 0.1 s
    const QByteArray wav = wavFromFloat(audio.samples, audio.sampleRate);
    // A 44-byte header followed by two bytes per sample: 12000 samples make 24044 bytes.
    EXPECT_EQ(wav.size(), 44 + 2 * static_cast<qsizetype>(audio.samples.size()));
  }
}

}  // namespace
