/*
 * Converts the stored game settings into control values, marking the sound segment that equals the
 * setting.
 */
#include "ui/settings/game/game_snapshot.h"

#include "core/settings/settings.h"

namespace mp {

GameSnapshot gameSnapshot(const Settings& s) {
  GameSnapshot g{.detect = s.gameDetect, .displayId = s.gameAlertDisplayId, .allowTakeover = s.gameAllowTakeover};
  const std::pair<GameSound, const char*> segments[] = {
      {GameSound::mute, "Mute"}, {GameSound::soft, "Soft chime"}, {GameSound::normal, "Normal"}};
  // The segment's value is the setting's text form, which GameView parses back when one is chosen.
  for (const auto& [value, label] : segments)
    g.sound.append({settingText(value), QString::fromLatin1(label), QString(), s.gameSound == value});
  return g;
}

}  // namespace mp
