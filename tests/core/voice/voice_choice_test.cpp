/*
 * Checks how the voice to speak with is picked from the settings, the stored API keys and the
 * state of the local pack. The fixture opens a real secrets store in a temporary folder and lets a
 * test switch the pack on or off with a flag. Most checks go through resolve, whose empty result
 * stands for the system voice. The rest covers the order of the catalogue, the voice mode and the
 * conversion of speech rate and pause.
 */
#include "core/voice/voice_choice.h"

#include "core/settings/settings.h"
#include "core/store/secretbox_protector.h"
#include "core/store/secrets.h"
#include "core/voice/speech_rate.h"
#include "support/await.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mp;

namespace {

class VoiceChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh key for each test, handed straight to the protector, so the store opens without a
    // system keychain.
    const QByteArray key = SecretboxProtector::newKey();
    secrets = test::await(Secrets::open(
        _dir.path(), std::make_shared<SecretboxProtector>([key](bool) { return std::optional<QByteArray>(key); })));
  }
  void store(const QString& key, const QString& value) { test::await(secrets->set(key, value)); }
  // The pack state is read through the callback when it is needed, so a test may change packReady
  // between calls.
  VoiceChoice choice() { return VoiceChoice(secrets.get(), [this] { return packReady; }); }
  // Writes an empty result as "system", so fallbacks can be compared as plain strings like the
  // catalogue keys.
  QString resolvedKey(const Settings& settings) {
    const auto option = choice().resolve(settings);
    return option ? option->key() : QStringLiteral("system");
  }

  QTemporaryDir _dir;
  std::shared_ptr<Secrets> secrets;
  bool packReady = false;
};

// The order is part of the contract here: tests pick entries by index. Each provider has 11
// voices, so the built-in ones start at 0, OpenAI at 11 and Gemini at 22.
TEST(VoiceCatalogue, HoldsTheVoicesInOrderWithTheirKeys) {
  const auto& catalogue = voiceCatalogue();
  ASSERT_EQ(catalogue.size(), 33);
  QStringList keys;
  for (const auto& option : catalogue) keys.append(option.key());
  EXPECT_EQ(keys.first(), "builtin:af_heart:");
  EXPECT_EQ(keys[10], "builtin:af_nicole:Silk");
  EXPECT_EQ(keys[13], "openai:shimmer:");
  EXPECT_EQ(keys[21], "openai:shimmer:Velvet");
  EXPECT_EQ(keys[32], "gemini:Despina:Satin");
  EXPECT_EQ(catalogue[0].description, QString::fromUtf8("Warm and natural \xC2\xB7 US"));
  EXPECT_EQ(catalogue[10].speed, 0.9);
  EXPECT_EQ(catalogue[10].style, "sultry");
  EXPECT_TRUE(catalogue[21].style.startsWith("Speak slowly in a low, smooth"));
  // The Velvet and Satin entries share one style text across two providers.
  EXPECT_EQ(catalogue[21].style, catalogue[32].style);
  int builtin = 0, openai = 0, gemini = 0;
  for (const auto& option : catalogue) {
    // A true comparison adds 1, so the three sums count the voices of each provider.
    builtin += option.provider == "builtin";
    openai += option.provider == "openai";
    gemini += option.provider == "gemini";
  }
  EXPECT_EQ(builtin, 11);
  EXPECT_EQ(openai, 11);
  EXPECT_EQ(gemini, 11);
}

TEST_F(VoiceChoiceTest, ResolvesTheVoiceFromSettingsKeysAndPack) {
  Settings settings;
  EXPECT_EQ(resolvedKey(settings), "system") << "defaults, no pack, no keys";

  packReady = true;
  EXPECT_EQ(resolvedKey(settings), "builtin:af_heart:");
  settings.voiceKey = "builtin:am_fenrir:";
  EXPECT_EQ(resolvedKey(settings), "builtin:am_fenrir:");

  // With the pack gone and an OpenAI key stored, a cloud voice takes over. Which one depends on
  // the voice asked for: af_heart leads to nova, am_michael to onyx.
  packReady = false;
  store("ai:openai", "sk-1");
  settings.voiceKey = "builtin:af_heart:";
  EXPECT_EQ(resolvedKey(settings), "openai:nova:");
  settings.voiceKey = "builtin:am_michael:";
  EXPECT_EQ(resolvedKey(settings), "openai:onyx:");

  settings.voiceProvider = "system";
  // This voice would be usable, since its key is stored, so the result can come just from the
  // provider setting.
  settings.voiceKey = "openai:coral:";
  EXPECT_EQ(resolvedKey(settings), "system") << "provider system always uses the system voice";

  settings.voiceProvider = "openai";
  // The chosen Gemini voice has no key. Under a fixed provider nothing else is tried, not even the
  // OpenAI voices whose key is there.
  settings.voiceKey = "gemini:Kore:";
  EXPECT_EQ(resolvedKey(settings), "system") << "a picked provider uses the chosen voice alone";
}

TEST_F(VoiceChoiceTest, ElevenLabsKeysAreRebuiltFromTheStoredChoice) {
  Settings settings;
  // Such a voice is not looked up in the catalogue: provider and id come from the parts of the
  // key, and the name from voiceName. An empty name gets a general label.
  settings.voiceKey = "elevenlabs:voice123:";
  settings.voiceName = "Rachel";
  store("tts:elevenlabs", "el-key");
  auto option = choice().resolve(settings);
  ASSERT_TRUE(option);
  EXPECT_EQ(option->provider, "elevenlabs");
  EXPECT_EQ(option->id, "voice123");
  EXPECT_EQ(option->name, "Rachel");
  EXPECT_EQ(option->gender, "");

  settings.voiceName = "";
  EXPECT_EQ(choice().resolve(settings)->name, "ElevenLabs voice");

  // Setting nullopt removes the key. With no pack and no other key left, the system voice is all
  // that remains.
  test::await(secrets->set("tts:elevenlabs", std::nullopt));
  EXPECT_EQ(resolvedKey(settings), "system");
  store("ai:gemini", "g-key");
  EXPECT_EQ(resolvedKey(settings), "gemini:Kore:") << "no gender asked: the first female Gemini voice";
}

TEST_F(VoiceChoiceTest, KeysAndUsability) {
  store("ai:openai", "sk-1");
  // An empty stored value counts as no key, which is why keyFor returns nullopt and the Gemini
  // voice at 22 is not usable.
  store("ai:gemini", "");
  const auto c = choice();
  EXPECT_EQ(c.keyFor("openai"), QString("sk-1"));
  EXPECT_EQ(c.keyFor("gemini"), std::nullopt);
  EXPECT_EQ(c.keyFor("builtin"), std::nullopt);
  EXPECT_EQ(c.keyFor("other"), std::nullopt);
  EXPECT_TRUE(c.usable(voiceCatalogue()[11]));
  EXPECT_FALSE(c.usable(voiceCatalogue()[22]));
  EXPECT_FALSE(c.usable(voiceCatalogue()[0]));
  packReady = true;
  EXPECT_TRUE(choice().usable(voiceCatalogue()[0]));
  // Without a secrets store or a pack callback the answer must be a plain false, not a crash.
  EXPECT_FALSE(VoiceChoice(nullptr, {}).usable(voiceCatalogue()[11]));
}

TEST(VoiceAllowed, FollowsTheVoiceModeHere) {
  Settings settings;
  // The second argument says whether the user asked for the speech. By default unasked speech is
  // allowed; asked mode lets through asked speech alone, and off blocks that too.
  EXPECT_TRUE(VoiceChoice::allowed(settings, false));
  settings.voiceHere = VoiceHere::asked;
  EXPECT_FALSE(VoiceChoice::allowed(settings, false));
  EXPECT_TRUE(VoiceChoice::allowed(settings, true));
  settings.voiceHere = VoiceHere::off;
  EXPECT_FALSE(VoiceChoice::allowed(settings, true));
}

TEST(SpeechRate, StepsAndPauses) {
  // The steps fit 10 times the base-3 logarithm of the rate, rounded and clamped to -10..10. A
  // rate of 1.5 gives 3.69 and so 4, 0.75 gives -2.62 and so -3, while 9.0 would give 20 and is
  // held at 10.
  const std::pair<double, int> rates[] = {{1.0, 0}, {0.5, -6}, {0.75, -3}, {1.5, 4},   {2.0, 6},
                                          {3.0, 10}, {9.0, 10}, {0.34, -10}, {0.1, -10}};
  for (const auto& [rate, step] : rates) EXPECT_EQ(speechRateStep(rate), step) << rate;
  // Pauses are clamped to 0..5000 ms.
  EXPECT_EQ(speechPauseMs(9000), 5000);
  EXPECT_EQ(speechPauseMs(-1), 0);
  EXPECT_EQ(speechPauseMs(900), 900);
}

}  // namespace
