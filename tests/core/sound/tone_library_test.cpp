/*
 * Pins the list of tones, with its order, labels and loudness levels, and the display name made
 * from a sound id. An id outside the list is shown as the bell, and a custom id as the last part
 * of its path.
 */
#include "core/sound/tone_library.h"

#include <gtest/gtest.h>

using namespace mp;

TEST(ToneLibrary, OffersTheNineTonesInOrder) {
  struct Row {
    const char* id;
    const char* label;
    const char* level;
  };
  const Row expected[] = {
      {"none", "No sound", "soft"},        {"chime", "Soft chime", "soft"},
      {"marimba", "Marimba", "soft"},      {"bell", "Bell", "normal"},
      {"pulse", "Double pulse", "normal"}, {"alarm", "Digital alarm", "loud"},
      {"siren", "Siren", "loud"},          {"klaxon", "Klaxon (violent)", "violent"},
      {"buzzer", "Buzzer (violent)", "violent"},
  };
  const auto& tones = ToneLibrary::tones();
  // Stops here on a different count, since the loop below indexes expected by the size of tones.
  ASSERT_EQ(tones.size(), std::size(expected));
  for (std::size_t i = 0; i < tones.size(); ++i) {
    EXPECT_EQ(tones[i].id, QLatin1String(expected[i].id));
    EXPECT_EQ(tones[i].label, QLatin1String(expected[i].label));
    EXPECT_EQ(toneLevelName(tones[i].level), QLatin1String(expected[i].level));
  }
}

TEST(ToneLibrary, NameOfSoundIds) {
  // Both slash kinds separate folders, even mixed in one path: "C:\Users/Ada\mixed/ring.ogg" gives
  // "ring.ogg". With no path at all the name after "Custom: " stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"siren", "Siren"},
      {"none", "No sound"},
      {"klaxon", "Klaxon (violent)"},
      {"gong", "Bell"},  // not in the list
      {"", "Bell"},
      {"Siren", "Bell"},  // ids are exact
      {"custom:/home/ada/Music/wake up.mp3", "Custom: wake up.mp3"},
      {"custom:C:\\Users\\Ada\\Music\\rooster.wav", "Custom: rooster.wav"},
      {"custom:C:\\Users/Ada\\mixed/ring.ogg", "Custom: ring.ogg"},
      {"custom:plain.wav", "Custom: plain.wav"},
      {"custom:", "Custom: "},
  };
  for (const auto& [id, name] : cases)
    EXPECT_EQ(ToneLibrary::nameOf(QString::fromUtf8(id)), QString::fromUtf8(name)) << id;
}
