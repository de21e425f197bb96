/*
 * Builds the general section once and keeps its own theme, accent and switch controls in step with
 * the settings. Each of these writes through the shared write path, and refresh() brings the
 * stored values back through generalSnapshot(). The five switches are tied to their settings by
 * objectName, which makeSwitch() sets to the setting's key. The tips card and the embedded voice
 * and alert rows get the context themselves and are not touched by refresh().
 */
#include "ui/settings/general/general_view.h"

#include "core/async/spawn.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/nav_row.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/watch_state.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_row.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/settings/general/accent_dots.h"
#include "ui/settings/general/general_snapshot.h"
#include "ui/tips_card/habit_tips_card.h"
#include "ui/voice_controls/alerts_here_row.h"
#include "ui/voice_controls/read_aloud_dialog.h"
#include "ui/voice_controls/voice_here_row.h"

#include <QVBoxLayout>

namespace mp {

namespace {

// The embedded voice rows bring no side padding of their own.
QWidget* padded(QWidget* row, QWidget* parent) {
  // The row is wrapped in a box of its own so the margins can be added without changing the row,
  // which becomes the box's child through the layout.
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(16, 6, 16, 6);
  column->addWidget(row);
  return box;
}

}  // namespace

// Widgets are added in the order they appear on screen. The theme pointer is dereferenced at once,
// so the context must carry a theme.
GeneralView::GeneralView(const ViewContext& context, SettingsWrite write, QWidget* parent)
    : ReactiveView(parent), _context(context), _write(std::move(write)) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* tips = new HabitTipsCard(context, adviceOf, {}, this);
  tips->setObjectName(QStringLiteral("tips"));
  column->addWidget(tips);
  column->addWidget(new SettingsTitle(t, QStringLiteral("General"), this));

  auto* look = new SettingsGroup(t, this);
  look->setObjectName(QStringLiteral("generalGroup"));
  auto* themeRow = new SettingsRow(t, QStringLiteral("Theme"), {}, look);
  themeRow->setObjectName(QStringLiteral("themeRow"));
  _theme = new SegmentedChoice(t);
  _theme->setObjectName(QStringLiteral("themeMode"));
  themeRow->setTrailing(_theme);
  connect(_theme, &SegmentedChoice::chosen, this, [this](const QString& value) {
    // A text that names no theme mode is stored as dark, so a choice here always leads to a write.
    const ThemeMode mode = settingFromText<ThemeMode>(value).value_or(ThemeMode::dark);
    _write([mode](Settings& s) { s.themeMode = mode; });
  });
  look->add(themeRow);

  auto* accentRow = new SettingsRow(t, QStringLiteral("Accent colour"), {}, look);
  accentRow->setObjectName(QStringLiteral("accentRow"));
  // Picking the dot that is already marked still writes the same colour again.
  _dots = new AccentDots([this](Argb color) { _write([color](Settings& s) { s.accent = color; }); });
  _dots->setObjectName(QStringLiteral("accent"));
  accentRow->setTrailing(_dots);
  look->add(accentRow);

  // The key must be one known to both generalSnapshot() and setGeneralSwitch(): the first gives
  // the switch its title and value, the second stores its change.
  look->add(makeSwitch(QStringLiteral("use24h"), false));
  look->add(makeSwitch(QStringLiteral("weekStartsMonday"), false));
  look->add(padded(new VoiceHereRow(context), look));
  // The dialog runs as a started task, so the click handler returns at once while it is open.
  auto* readAloud = new NavRow(
      t, QStringLiteral("record_voice_over"), QStringLiteral("What's read aloud"),
      QStringLiteral("Updates, alerts, emails, phone notifications, Pindle AI, notes"), std::nullopt,
      [this] { spawn(showReadAloudDialog(_context, this), QStringLiteral("read-aloud dialog")); }, false, false, look);
  readAloud->setObjectName(QStringLiteral("readAloud"));
  look->add(readAloud);
  look->add(padded(new AlertsHereRow(context), look));
  column->addWidget(look);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Startup & window"), this));
  auto* startup = new SettingsGroup(t, this);
  startup->setObjectName(QStringLiteral("startupGroup"));
  // The one switch created with true: changing it also starts the desktop's applyStartup step, so
  // the start-up entry follows the setting. The two below change stored values without that step.
  startup->add(makeSwitch(QStringLiteral("launchAtStartup"), true));
  startup->add(makeSwitch(QStringLiteral("startInWidget"), false));
  startup->add(makeSwitch(QStringLiteral("closeToWidget"), false));
  column->addWidget(startup);
  column->addStretch(1);

  // Placed after all controls are made, because refresh() uses the theme choice, the dots and the
  // switch list.
  watchAppState(this, *context.state);
}

// Creates a switch that is blank until refresh() fills it. The key and startup flag are copied
// into the callback, which outlives this call.
SettingsSwitch* GeneralView::makeSwitch(const QString& key, bool startup) {
  auto* sw = new SettingsSwitch(*_context.theme, [this, key, startup](bool on) {
    // The result of setGeneralSwitch() is not looked at, so a mistyped key would change nothing
    // and give no sign of it.
    _write([key, on](Settings& s) { setGeneralSwitch(s, key, on); }, {.startup = startup});
  });
  // More than a label for lookups: refresh() finds the switch by this name, so renaming it later
  // would freeze its text and value.
  sw->setObjectName(key);
  _switches.append(sw);
  return sw;
}

void GeneralView::refresh() {
  const GeneralSnapshot g = generalSnapshot(_context.state->settings());
  _theme->setSegments(g.theme);
  _dots->setDots(g.accents);
  // Matches by key and not by position, so the order of the switches on screen may differ from
  // that in the snapshot. With five entries and five switches this is 25 short comparisons per
  // refresh. A snapshot entry without a switch is passed over.
  for (const QList<GeneralSwitch>& group : {g.clock, g.startup})
    for (const GeneralSwitch& s : group)
      for (SettingsSwitch* sw : _switches)
        if (sw->objectName() == s.key) sw->setValues(s.title, s.on, s.subtitle);
}

}  // namespace mp
