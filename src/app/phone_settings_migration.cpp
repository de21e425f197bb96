/*
 * Applies the missing upgrade steps in order: version 0 takes both, version 1 just the second,
 * version 2 none.
 */
#include "app/phone_settings_migration.h"

#include "core/state/app_state.h"

namespace mp {

void migratePhoneSettings(AppState& state, int pairedPhones) {
  if (state.settings().phoneV < 1) {
    state.updateSettings([pairedPhones](Settings& s) {
      s.phoneEnabled = true;
      // A local network setting that is already on stays on, even with no phone paired.
      s.phoneLan = s.phoneLan || pairedPhones > 0;
      s.phoneV = 1;
    });
  }
  if (state.settings().phoneV < 2) {
    state.updateSettings([](Settings& s) {
      s.phonePopup = true;
      s.phoneV = 2;
    });
  }
}

}  // namespace mp
