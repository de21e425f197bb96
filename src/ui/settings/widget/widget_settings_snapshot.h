#pragma once

#include "core/settings/settings_enums.h"
#include "core/settings/widget_mode.h"
#include "ui/kit/segmented_choice.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace mp {

struct Settings;

struct WidgetModeChoice {
  WidgetMode value;
  QString label;
  QString subtitle;
};
// "Off (tray only)", "Sticky note on desktop", "Overlay (stays on top, for games)".
const QList<WidgetModeChoice>& widgetModeChoices();

struct WidgetCornerChip {
  WidgetAnchor value;
  QString tooltip;
  QString icon;
  bool selected = false;
};

// The "Emails on the widget" entries.
const QList<int>& widgetEmailCounts();

// What the widget section shows, from the live settings.
struct WidgetSettingsSnapshot {
  WidgetMode mode = WidgetMode::sticky;
  QList<WidgetCornerChip> corners;  // the four corners, the stored one selected
  bool customChip = false;          // "Custom (dragged)" after a drag
  QString widthText, heightText;    // "320 px"
  QString stickyOpacityText, overlayOpacityText, fontScaleText;  // "96%"
  QList<Segment> range;
  bool emailRows = false;  // the email count and unread rows: while "Email" is on
  int emailCount = -1;     // index into widgetEmailCounts(); none for 7 or 9
};
WidgetSettingsSnapshot widgetSettingsSnapshot(const Settings& settings);

QString widgetPixelText(double value);
QString widgetPercentText(double value);

// The section's switches by their setting's key ("widgetLocked", "widgetShowClock" …),
// with their texts in the order shown.
struct WidgetSwitchText {
  const char* key;
  const char* title;
  const char* subtitle;
  bool windowEffect;  // re-applies the widget window
};
const QList<WidgetSwitchText>& widgetSwitchTexts();
bool widgetSwitch(const Settings& settings, const QString& key);
bool setWidgetSwitch(Settings& settings, const QString& key, bool on);

// A display chosen for the widget: a position dragged on the old display
// does not carry over, so "custom" becomes "topRight" in the same write.
void chooseWidgetDisplay(Settings& settings, const std::optional<QString>& id);
// The email count of an entry; no entry gives 3.
std::int64_t widgetEmailCountAt(int index);

}  // namespace mp
