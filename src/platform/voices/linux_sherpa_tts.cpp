/*
 * Loads the speech library at run time and calls it through C structures declared here.
 * loadSherpaApi looks the functions up as untyped pointers, which are cast to their real types at
 * each call. build has to succeed before generate, and both work on the single handle in _tts,
 * which build replaces and the destructor frees.
 */
#include "platform/voices/linux_sherpa_tts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace mp {
namespace {

// The parts of sherpa-onnx's C structures that are set here, laid out as its
// 2.0.3 ABI has them. The model families not used stay zero-filled bytes.
struct KokoroConfig {
  const char* model;
  const char* voices;
  const char* tokens;
  const char* dataDir;
  float lengthScale;
  const char* dictDir;
  const char* lexicon;
  const char* lang;
};

// The byte arrays keep the places of unused families by size alone: the 56 bytes of vits put
// numThreads at 0x38. Changing a size moves every field after it.
struct TtsModelConfig {
  unsigned char vits[56];
  std::int32_t numThreads;
  std::int32_t debug;
  const char* provider;
  unsigned char matcha[56];
  KokoroConfig kokoro;
  // kokoro ends at 0xc0, and these 232 bytes bring the size to 0x1a8, where ruleFsts of TtsConfig
  // begins.
  unsigned char laterFamilies[232];  // Kitten, ZipVoice, Pocket, Supertonic
};

struct TtsConfig {
  TtsModelConfig model;
  const char* ruleFsts;
  std::int32_t maxNumSentences;
  const char* ruleFars;
  float silenceScale;
};

struct GenerationConfig {
  float silenceScale;
  float speed;
  std::int32_t sid;
  const float* referenceAudio;
  std::int32_t referenceAudioLen;
  std::int32_t referenceSampleRate;
  const char* referenceText;
  std::int32_t numSteps;
  const char* extra;
  // The named fields end at 0x38, so this fills the structure up to 0x100 bytes.
  unsigned char laterFields[0x100 - 0x38];  // newer options; zero means unused
};

// Made by the library and owned by it: generate copies the samples out, then gives the structure
// back through destroyAudio.
struct GeneratedAudio {
  const float* samples;
  std::int32_t n;
  std::int32_t sampleRate;
};

// A misplaced field would make the library read the wrong memory without any error, so the layout
// is checked at compile time. The offsets assume eight-byte pointers; a 32-bit build stops here.
static_assert(offsetof(TtsModelConfig, numThreads) == 0x38);
static_assert(offsetof(TtsModelConfig, provider) == 0x40);
static_assert(offsetof(TtsModelConfig, kokoro) == 0x80);
static_assert(sizeof(KokoroConfig) == 0x40);
static_assert(sizeof(TtsModelConfig) == 0x1a8);
static_assert(offsetof(TtsConfig, maxNumSentences) == 0x1b0);
static_assert(offsetof(TtsConfig, silenceScale) == 0x1c0);
static_assert(offsetof(GenerationConfig, referenceAudio) == 0x10);
static_assert(offsetof(GenerationConfig, numSteps) == 0x28);
static_assert(offsetof(GenerationConfig, extra) == 0x30);

using CreateFn = const void* (*)(const TtsConfig*);
using DestroyFn = void (*)(const void*);
using ProgressFn = std::int32_t (*)(const float*, std::int32_t, float, void*);
using GenerateFn = const GeneratedAudio* (*)(const void*, const char*, const GenerationConfig*, ProgressFn, void*);
using DestroyAudioFn = void (*)(const GeneratedAudio*);

void* openByPath(const QString& path) {
  // RTLD_NOW makes an unresolved function fail at loading and not in the middle of speech;
  // RTLD_LOCAL keeps the library's symbols from being used for libraries loaded later.
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw std::runtime_error("the speech library could not be loaded");
  return handle;
}

}  // namespace

QString sherpaLibraryFolder(const QByteArray& variable, const QString& programFolder) {
  // An unset variable decodes to an empty name, which leads to the program's folder.
  const QString folder = QFile::decodeName(variable);
  // A relative folder would depend on wherever the program was started from.
  if (!folder.isEmpty() && QDir::isAbsolutePath(folder)) return QDir::cleanPath(folder);
  return programFolder;
}

SherpaApi loadSherpaApi(const QString& folder) {
  const QDir dir(folder);
  // ONNX Runtime first, so the speech library binds to this copy.
  openByPath(dir.filePath(QStringLiteral("libonnxruntime.so")));
  void* api = openByPath(dir.filePath(QStringLiteral("libsherpa-onnx-c-api.so")));
  SherpaApi out{
      .create = dlsym(api, "SherpaOnnxCreateOfflineTts"),
      .destroy = dlsym(api, "SherpaOnnxDestroyOfflineTts"),
      .generateWithConfig = dlsym(api, "SherpaOnnxOfflineTtsGenerateWithConfig"),
      .destroyAudio = dlsym(api, "SherpaOnnxDestroyOfflineTtsGeneratedAudio"),
  };
  // Tested once here, so the calls in build, generate and the destructor need no null test of
  // their own.
  if (!out.create || !out.destroy || !out.generateWithConfig || !out.destroyAudio)
    throw std::runtime_error("the speech library lacks a needed function");
  return out;
}

LinuxSherpaTts::LinuxSherpaTts(const QString& libraryFolder) : _api(loadSherpaApi(libraryFolder)) {}

LinuxSherpaTts::~LinuxSherpaTts() {
  if (_tts) reinterpret_cast<DestroyFn>(_api.destroy)(_tts);
}

void LinuxSherpaTts::build(const KokoroModel& model) {
  // The old model is freed first, so the two are not held at once. If the new one then fails to
  // load, none is left, and generate throws until a later build succeeds.
  if (_tts) {
    reinterpret_cast<DestroyFn>(_api.destroy)(_tts);
    _tts = nullptr;
  }
  // constData points into these arrays, so they need names that live until the create call
  // returns; temporaries would leave dangling pointers in the configuration.
  const QByteArray modelPath = QFile::encodeName(model.model);
  const QByteArray voices = QFile::encodeName(model.voices);
  const QByteArray tokens = QFile::encodeName(model.tokens);
  const QByteArray dataDir = QFile::encodeName(model.dataDir);
  const QByteArray lexicon = QFile::encodeName(model.lexicon);
  const QByteArray lang = model.language.toUtf8();

  TtsConfig config{};
  config.model.kokoro = {.model = modelPath.constData(),
                         .voices = voices.constData(),
                         .tokens = tokens.constData(),
                         .dataDir = dataDir.constData(),
                         .lengthScale = 1.0f,
                         .dictDir = "",
                         .lexicon = lexicon.constData(),
                         .lang = lang.constData()};
  config.model.numThreads = model.threads;
  config.model.debug = 0;
  config.model.provider = "cpu";
  config.ruleFsts = "";
  config.ruleFars = "";
  config.maxNumSentences = 1;
  config.silenceScale = 0.2f;
  _tts = reinterpret_cast<CreateFn>(_api.create)(&config);
  if (!_tts) throw std::runtime_error("the voice model could not be loaded");
}

SynthesizedAudio LinuxSherpaTts::generate(const QString& text, int speakerId, double speed) {
  if (!_tts) throw std::runtime_error("the voice model is not loaded");
  const QByteArray utf8 = text.toUtf8();
  GenerationConfig config{};
  config.silenceScale = 0.2f;
  config.speed = static_cast<float>(speed);
  config.sid = speakerId;
  config.numSteps = 5;
  // The two null arguments are the progress callback and its context: nothing is reported on the
  // way, and the call blocks until it has its result.
  const GeneratedAudio* audio =
      reinterpret_cast<GenerateFn>(_api.generateWithConfig)(_tts, utf8.constData(), &config, nullptr, nullptr);
  SynthesizedAudio out;
  // No result from the library gives empty audio, not an exception.
  if (!audio) return out;
  // The samples must be copied before destroyAudio, which ends their life.
  if (audio->samples && audio->n > 0) out.samples.assign(audio->samples, audio->samples + audio->n);
  out.sampleRate = audio->sampleRate;
  reinterpret_cast<DestroyAudioFn>(_api.destroyAudio)(audio);
  return out;
}

NeuralVoiceEngineFactory LinuxSherpaTts::factory() {
  // The folder is settled when the factory is made, so a later change of the variable has no
  // effect. applicationDirPath needs the application object to exist by then. Each engine made
  // runs loadSherpaApi again, for which dlopen returns the copy already loaded.
  const QString folder = sherpaLibraryFolder(qgetenv("MP_SHERPA_LIB"), QCoreApplication::applicationDirPath());
  return [folder]() -> std::unique_ptr<NeuralVoiceEngine> { return std::make_unique<LinuxSherpaTts>(folder); };
}

}  // namespace mp
