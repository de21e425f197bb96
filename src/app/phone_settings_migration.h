#pragma once

namespace mp {

class AppState;

// Brings the phone settings of an older version up to date, each step saved
// through the state: the phone link on (the local network too when it was on
// or a phone is paired), then pop-ups on.
void migratePhoneSettings(AppState& state, int pairedPhones);

}  // namespace mp
