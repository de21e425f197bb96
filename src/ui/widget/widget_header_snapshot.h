#pragma once

#include "core/settings/settings_enums.h"
#include "core/time/time.h"
#include "ui/kit/presenter.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

class AppState;
struct Settings;

// What pressing the header's voice button does.
enum class VoicePress {
  endQuiet,    // ends the quiet time (lifting a mute too)
  toggleMute,  // turns the voice back on
};

// The header's voice button: shown only while the voice here is not "all".
struct WidgetVoiceButton {
  QString icon;
  QString tooltip;
  VoicePress press = VoicePress::toggleMute;
};

// The top strip of the widget card: clock and date (the handle that moves the
// window), the voice state, the add button and today's progress.
struct WidgetHeaderSnapshot {
  // The time of "now" as the clock shows it; none when the clock is hidden.
  std::optional<QString> clock;
  // "Wednesday" above "16 December".
  QString weekday;
  QString date;
  // Dragging the handle moves the window (the position is not locked).
  bool draggable = true;
  std::optional<WidgetVoiceButton> voice;
  // The add button: "add" with its tooltip, or "close" while a panel is open.
  QString addIcon;
  QString addTooltip;
  // Today's reminders done, 0 to 1.
  double progress = 0;
};

// The add button's icon and tooltip for an open or closed add panel.
void setAddPanelOpen(WidgetHeaderSnapshot& snapshot, bool open);

WidgetHeaderSnapshot widgetHeaderSnapshot(const AppState& state, bool addPanelOpen, Time now);

// The voice button for these settings at this moment; none while everything is spoken.
std::optional<WidgetVoiceButton> widgetVoiceButton(const Settings& settings);

// Done among today's reminders (local midnight to the next one, done ones
// included, without projects, routines and medications), clamped to 0..1;
// 0 when there are none.
double todayProgress(const AppState& state, Time now);

// "Today", "3 days", "Week".
QString widgetRangeLabel(WidgetRange range);
// today → 3days → week → today.
WidgetRange nextWidgetRange(WidgetRange range);

// The options menu's entries for these settings, in order, with its dividers.
QList<MenuEntry> widgetOptionsMenu(const Settings& settings);
// The twelve checked entries of the sections menu.
QList<MenuEntry> widgetSectionsMenu(const Settings& settings);
// Flips the setting behind a sections-menu choice; false for a key it does not know.
bool flipWidgetSection(Settings& settings, const QString& key);

}  // namespace mp
