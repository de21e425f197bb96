/*
 * Turns a section id into the widget that fills the settings page. buildSettingsSection() first
 * checks the id against the section table, then looks for a builder under the same id through
 * settingsSectionBuilder(), and calls it with the page's context and write path. The two tables
 * are joined only by the id text, so a spelling that differs between them ends in the placeholder.
 * Each call makes a new widget and passes it no parent, so the caller has to take ownership of the
 * result.
 */
#include "ui/settings/frame/settings_section_builders.h"

#include "ui/settings/about/about_view.h"
#include "ui/settings/account/account_view.h"
#include "ui/settings/ai/ai_view.h"
#include "ui/settings/alerts/alerts_view.h"
#include "ui/settings/data/data_view.h"
#include "ui/settings/email/email_settings_view.h"
#include "ui/settings/frame/settings_later_section.h"
#include "ui/settings/frame/settings_sections.h"
#include "ui/settings/game/game_view.h"
#include "ui/settings/general/general_view.h"
#include "ui/settings/hotkeys/hotkeys_view.h"
#include "ui/settings/narration/narration_view.h"
#include "ui/settings/notes_voice/notes_voice_view.h"
#include "ui/settings/phone/phone_settings_view.h"
#include "ui/settings/power/power_settings_view.h"
#include "ui/settings/profiles/profiles_view.h"
#include "ui/settings/updates/updates_view.h"
#include "ui/settings/widget/widget_settings_view.h"

#include <utility>

namespace mp {

namespace {

// Sections that get only the view context, like this one, have no access to the page's write path
// through their constructor.
QWidget* account(const SettingsSectionContext& c) { return new AccountView(c.page.view); }
QWidget* general(const SettingsSectionContext& c) { return new GeneralView(c.page.view, c.write); }
QWidget* alerts(const SettingsSectionContext& c) { return new AlertsView(c.page.view, c.write); }
QWidget* profiles(const SettingsSectionContext& c) { return new ProfilesView(c.page.view); }
QWidget* phone(const SettingsSectionContext& c) { return new PhoneSettingsView(c.page.view, c.write); }
// Power and email take the whole page context, where the others take just its view part.
QWidget* power(const SettingsSectionContext& c) { return new PowerSettingsView(c.page, c.write); }
QWidget* ai(const SettingsSectionContext& c) { return new AiView(c.page.view, c.write); }
QWidget* widget(const SettingsSectionContext& c) { return new WidgetSettingsView(c.page.view, c.write); }
QWidget* notesVoice(const SettingsSectionContext& c) { return new NotesVoiceView(c.page.view, c.write); }
QWidget* narration(const SettingsSectionContext& c) { return new NarrationView(c.page.view, c.write); }
QWidget* email(const SettingsSectionContext& c) { return new EmailSettingsView(c.page, c.write); }
QWidget* game(const SettingsSectionContext& c) { return new GameView(c.page.view, c.write); }
QWidget* hotkeys(const SettingsSectionContext& c) { return new HotkeysView(c.page.view, c.write); }
QWidget* updates(const SettingsSectionContext& c) { return new UpdatesView(c.page.view, c.write); }
QWidget* data(const SettingsSectionContext& c) { return new DataView(c.page.view); }
QWidget* about(const SettingsSectionContext& c) { return new AboutView(c.page.view); }

// One row per section whose body exists; the others show a placeholder.
constexpr std::pair<const char*, SettingsSectionBuilder> kBuilders[] = {
    {"account", account},
    {"general", general},
    {"alerts", alerts},
    {"profiles", profiles},
    {"phone", phone},
    {"power", power},
    {"ai", ai},
    {"widget", widget},
    {"notesvoice", notesVoice},
    {"narration", narration},
    {"email", email},
    {"game", game},
    {"hotkeys", hotkeys},
    {"updates", updates},
    {"data", data},
    {"about", about},
};

}  // namespace

// Scans the table from the top and compares the whole id, case included: "notesvoice" finds
// notesVoice, while "notesVoice" finds nothing.
SettingsSectionBuilder settingsSectionBuilder(const QString& id) {
  for (const auto& [key, builder] : kBuilders)
    if (id == QLatin1String(key)) return builder;
  // Null is a normal answer, so a caller must test it before calling through the pointer.
  return nullptr;
}

QWidget* buildSettingsSection(const QString& id, const SettingsSectionContext& context) {
  const SettingsSectionInfo* row = findSettingsSection(id);
  // Calls the general builder directly, so the fallback for an unknown id works without a lookup
  // in kBuilders.
  if (!row) return general(context);
  if (SettingsSectionBuilder builder = settingsSectionBuilder(id)) return builder(context);
  // Reached when a section has a row in the section table but no builder. The theme pointer is
  // dereferenced here, so the context must carry one.
  return new SettingsLaterSection(*context.page.view.theme, row->title);
}

}  // namespace mp
