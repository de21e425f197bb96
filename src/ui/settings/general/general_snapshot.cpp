/*
 * Translates between the settings and the general section's controls. generalSnapshot() collects
 * texts and current values for display, and setGeneralSwitch() carries a switch's new value back
 * by key. The keys in the snapshot and in kSwitchKeys must agree, or a switch would show its value
 * but fail to store it.
 */
#include "ui/settings/general/general_snapshot.h"

#include "core/settings/settings.h"

namespace mp {

namespace {

constexpr Argb kNearWhite = 0xFFE8EAF2;

// Pairs a key with a pointer to a bool member, so one function can write any of the listed
// settings.
struct SwitchKey {
  const char* key;
  bool Settings::*field;
};
constexpr SwitchKey kSwitchKeys[] = {
    {"use24h", &Settings::use24h},
    {"weekStartsMonday", &Settings::weekStartsMonday},
    {"launchAtStartup", &Settings::launchAtStartup},
    {"startInWidget", &Settings::startInWidget},
    {"closeToWidget", &Settings::closeToWidget},
};

}  // namespace

// AccentDots makes its dots from this list and fills them by position, so the snapshot must keep
// the same order and length.
const QList<Argb>& accentPalette() {
  static const QList<Argb> palette{0xFF6C8CFF, 0xFF22C3E6, 0xFF3DD68C, 0xFFFFB547,
                                   0xFFFF6B8B, 0xFFB383FF, 0xFFFF8A4C, kNearWhite};
  return palette;
}

GeneralSnapshot generalSnapshot(const Settings& s) {
  GeneralSnapshot g;
  g.theme = {{settingText(ThemeMode::dark), QStringLiteral("Dark"), QStringLiteral("dark_mode"), s.themeMode == ThemeMode::dark},
             {settingText(ThemeMode::light), QStringLiteral("Light"), QStringLiteral("light_mode"), s.themeMode == ThemeMode::light},
             {settingText(ThemeMode::system), QStringLiteral("System"), QString(), s.themeMode == ThemeMode::system}};
  // Compared as 64-bit numbers, so 0xFF6C8CFF counts as 4285304063 and not as a negative value. A
  // stored colour outside the palette marks no dot.
  for (const Argb c : accentPalette())
    g.accents.append({c, static_cast<std::int64_t>(c) == s.accent, c == kNearWhite ? Argb(0xFF000000) : Argb(0xFFFFFFFF)});
  g.clock = {{"use24h", "24-hour clock", {}, s.use24h},
             {"weekStartsMonday", "Week starts on Monday", {}, s.weekStartsMonday}};
  g.startup = {{"launchAtStartup", "Start when I log in", "Starts quietly as the desktop widget.", s.launchAtStartup, true},
               {"startInWidget", "Open as widget (not the full app)", {}, s.startInWidget},
               {"closeToWidget", "Closing the app returns to the widget",
                "Mirel Pindle keeps running in the tray so alerts never get missed. Quit from the tray icon.",
                s.closeToWidget}};
  return g;
}

// For "use24h" the loop stops at the first row and sets settings.use24h through its member
// pointer. An unknown key leaves the settings untouched.
bool setGeneralSwitch(Settings& settings, const QString& key, bool on) {
  for (const SwitchKey& k : kSwitchKeys) {
    if (key == QLatin1String(k.key)) {
      settings.*k.field = on;
      return true;
    }
  }
  return false;
}

}  // namespace mp
