/*
 * Holds the fixed table of settings sections and derives the groups from it. Both lists are built
 * on first use and then stay unchanged for the life of the program, so the row pointers handed out
 * by findSettingsSection() and kept in the groups remain valid. Row order matters: it sets the
 * order of the groups as well as that of the sections.
 */
#include "ui/settings/frame/settings_sections.h"

namespace mp {

namespace {

// The rows and groupColor() share these names, so a renamed group keeps its colour. They are
// initialised at program start, so the table must not be asked for from another file's static
// initialiser, which could run earlier.
const QString kYou = QStringLiteral("You");
const QString kAlertsVoice = QStringLiteral("Alerts and voice");
const QString kConnected = QStringLiteral("Connected");
const QString kComputer = QStringLiteral("This computer");
const QString kApp = QStringLiteral("App");

// "App" has no branch of its own: it takes the last colour, as would a new group without one.
Argb groupColor(const QString& group) {
  if (group == kYou) return 0xFF6C8CFF;
  if (group == kAlertsVoice) return 0xFFFFB547;
  if (group == kConnected) return 0xFF22C3E6;
  if (group == kComputer) return 0xFFB383FF;
  return 0xFF94A3B8;
}

QList<SettingsGroupInfo> makeGroups() {
  QList<SettingsGroupInfo> groups;
  for (const SettingsSectionInfo& s : settingsSections()) {
    // Only the last group is compared, so rows of one group must stand next to each other; a row
    // placed apart would open a second group of the same name. Here account and general fill
    // "You", then alerts opens "Alerts and voice".
    if (groups.isEmpty() || groups.last().name != s.group) groups.append({s.group, groupColor(s.group), {}});
    // Stores the row's address, which is sound because the loop runs by reference over the static
    // list, not over a copy.
    groups.last().sections.append(&s);
  }
  return groups;
}

}  // namespace

const QList<SettingsSectionInfo>& settingsSections() {
  static const QList<SettingsSectionInfo> sections{
      {"account", "Account & sync", "Sign in, your devices", kYou, "account_circle"},
      {"general", "General", "Theme, colours, clock, suggestions", kYou, "tune"},
      {"alerts", "Alerts & sounds", "Sounds, snooze, quiet hours", kAlertsVoice, "notifications_active"},
      {"profiles", "Alert profiles", "How strong each kind of alert is", kAlertsVoice, "volume_up"},
      {"narration", "Narration & voices", "Voices and what's read aloud", kAlertsVoice, "record_voice_over"},
      {"notesvoice", "Notes voice & dictation", "Speak your notes, hear them back", kAlertsVoice, "mic"},
      {"ai", "AI connections", "Connect Claude, ChatGPT, Gemini or Grok", kConnected, "auto_awesome"},
      {"email", "Email", "Accounts and new-mail alerts", kConnected, "mail"},
      {"phone", "Phone notifications", "Your phone's notifications on your PC", kConnected, "phone_in_talk"},
      {"widget", "Desktop widget", "What the widget shows and where", kComputer, "widgets"},
      {"power", "Power & timers", "Sleep and shut-down timers", kComputer, "power_settings_new"},
      {"game", "Game mode", "Quiet alerts while you play", kComputer, "sports_esports"},
      {"hotkeys", "Hotkeys", "Keyboard shortcuts", kComputer, "keyboard"},
      {"updates", "Updates", "Version and automatic updates", kApp, "system_update"},
      {"data", "Data & backup", "Back up, export and import", kApp, "save"},
      {"about", "About", "Version, privacy, licences", kApp, "info"},
  };
  return sections;
}

const SettingsSectionInfo* findSettingsSection(const QString& id) {
  for (const SettingsSectionInfo& s : settingsSections())
    if (s.id == id) return &s;
  return nullptr;
}

const QList<SettingsGroupInfo>& settingsGroups() {
  // Building the groups calls settingsSections(), so the rows exist before the first pointer to
  // them is taken.
  static const QList<SettingsGroupInfo> groups = makeGroups();
  return groups;
}

}  // namespace mp
