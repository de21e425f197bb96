/*
 * Raises a marker step by step; each function writes its new values and its marker together, so a
 * repeat call changes nothing.
 */
#include "core/settings/settings_migrations.h"

namespace mp {

bool migrateReadOuts(Settings& settings) {
  if (settings.readOutsV >= 1) return false;
  settings.emailSpeakNew = true;
  settings.phoneSpeak = true;
  settings.readOutsV = 1;
  return true;
}

bool migratePhoneLink(Settings& settings, bool anyPhonePaired) {
  if (settings.phoneV >= 1) return false;
  settings.phoneEnabled = true;
  settings.phoneLan = settings.phoneLan || anyPhonePaired;
  settings.phoneV = 1;
  return true;
}

bool migratePhonePopups(Settings& settings) {
  // Run migratePhoneLink first: this step takes phoneV from 0 straight to 2, which would skip that
  // one.
  if (settings.phoneV >= 2) return false;
  settings.phonePopup = true;
  settings.phoneV = 2;
  return true;
}

}  // namespace mp
