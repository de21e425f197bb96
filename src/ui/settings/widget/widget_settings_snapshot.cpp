/*
 * Translates between the stored settings and what the widget section shows.
 * widgetSettingsSnapshot() derives the values for display, the static lists give choices and texts
 * in display order, and the switch functions read or write a bool setting named by its key.
 * chooseWidgetDisplay() and widgetEmailCountAt() serve the way back, from a choice to a stored
 * value. The functions work on the Settings passed in and keep nothing but constant tables, so the
 * caller decides when a change is stored.
 */
#include "ui/settings/widget/widget_settings_snapshot.h"

#include "core/settings/settings.h"

#include <algorithm>
#include <cmath>

namespace mp {

namespace {

// Finds a bool setting by its key, for reading and writing alike: a const Settings makes the
// return type const bool*, a mutable one bool*. The pointer leads into s and is valid no longer
// than s is. A new switch needs an entry here as well as in widgetSwitchTexts(); without one it
// reads as off and its writes change nothing.
template <typename S>
auto widgetSwitchField(S& s, const QString& key) -> decltype(&s.widgetLocked) {
  static const QList<std::pair<QString, bool Settings::*>> fields = {
      {QStringLiteral("widgetLocked"), &Settings::widgetLocked},
      {QStringLiteral("overlayClickThrough"), &Settings::overlayClickThrough},
      {QStringLiteral("stickyOnTop"), &Settings::stickyOnTop},
      {QStringLiteral("widgetShowClock"), &Settings::widgetShowClock},
      {QStringLiteral("widgetShowEvents"), &Settings::widgetShowEvents},
      {QStringLiteral("widgetShowCompleted"), &Settings::widgetShowCompleted},
      {QStringLiteral("widgetShowPinnedNotes"), &Settings::widgetShowPinnedNotes},
      {QStringLiteral("widgetShowProjects"), &Settings::widgetShowProjects},
      {QStringLiteral("widgetShowRoutines"), &Settings::widgetShowRoutines},
      {QStringLiteral("widgetShowMeds"), &Settings::widgetShowMeds},
      {QStringLiteral("widgetShowShopping"), &Settings::widgetShowShopping},
      {QStringLiteral("widgetShowTodo"), &Settings::widgetShowTodo},
      {QStringLiteral("widgetShowUpcoming"), &Settings::widgetShowUpcoming},
      {QStringLiteral("widgetShowEmail"), &Settings::widgetShowEmail},
      {QStringLiteral("widgetEmailUnreadOnly"), &Settings::widgetEmailUnreadOnly},
      {QStringLiteral("widgetAskAi"), &Settings::widgetAskAi},
  };
  for (const auto& [name, field] : fields)
    if (name == key) return &(s.*field);
  return nullptr;
}

}  // namespace

// The view builds one radio per entry and later pairs them by index, so this order is also the
// order on screen.
const QList<WidgetModeChoice>& widgetModeChoices() {
  static const QList<WidgetModeChoice> choices = {
      {WidgetMode::off, QStringLiteral("Off (tray only)"), QStringLiteral("Just the tray icon. Alerts still pop up.")},
      {WidgetMode::sticky, QStringLiteral("Sticky note on desktop"),
       QStringLiteral("Sits on your desktop like a sticky note. Other windows go over it.")},
      {WidgetMode::overlay, QStringLiteral("Overlay (stays on top, for games)"),
       QStringLiteral("Floats over everything, including borderless-windowed games. Click-through, so it never "
                      "steals input.")},
  };
  return choices;
}

// Combo box indices refer to this list: widgetSettingsSnapshot() turns a stored count into an
// index, and widgetEmailCountAt() turns an index back into a count.
const QList<int>& widgetEmailCounts() {
  static const QList<int> counts = {1, 2, 3, 4, 5, 6, 8, 10};
  return counts;
}

QString widgetPixelText(double value) { return QString::number(std::lround(value)) + QStringLiteral(" px"); }
// Takes a fraction. The rounding matters: 0.29 * 100 falls just short of 29 in binary and would be
// cut to 28%.
QString widgetPercentText(double value) { return QString::number(std::lround(value * 100)) + QLatin1Char('%'); }

WidgetSettingsSnapshot widgetSettingsSnapshot(const Settings& s) {
  WidgetSettingsSnapshot w;
  w.mode = s.widgetMode;
  const struct {
    WidgetAnchor value;
    const char* tooltip;
    const char* icon;
  } corners[] = {{WidgetAnchor::topLeft, "Top left", "north_west"},
                 {WidgetAnchor::topRight, "Top right", "north_east"},
                 {WidgetAnchor::bottomLeft, "Bottom left", "south_west"},
                 {WidgetAnchor::bottomRight, "Bottom right", "south_east"}};
  // With the custom anchor no corner is selected, and customChip is set instead.
  for (const auto& c : corners)
    w.corners.append({c.value, QString::fromLatin1(c.tooltip), QString::fromLatin1(c.icon), s.widgetAnchor == c.value});
  w.customChip = s.widgetAnchor == WidgetAnchor::custom;
  w.widthText = widgetPixelText(s.widgetWidth);
  w.heightText = widgetPixelText(s.widgetHeight);
  w.stickyOpacityText = widgetPercentText(s.widgetOpacity);
  w.overlayOpacityText = widgetPercentText(s.overlayOpacity);
  w.fontScaleText = widgetPercentText(s.widgetFontScale);
  const std::pair<WidgetRange, const char*> ranges[] = {
      {WidgetRange::today, "Today"}, {WidgetRange::threeDays, "3 days"}, {WidgetRange::week, "Week"}};
  for (const auto& [value, label] : ranges)
    w.range.append({settingText(value), QString::fromLatin1(label), {}, s.widgetRange == value});
  w.emailRows = s.widgetShowEmail;
  // Clamped before the lookup: 0 becomes 1 at index 0, and 25 becomes 10 at index 7. A stored 7 or
  // 9 is in range but not in the list, so indexOf() gives -1.
  w.emailCount = int(widgetEmailCounts().indexOf(int(std::clamp<std::int64_t>(s.widgetEmailMax, 1, 10))));
  return w;
}

// Order and flags steer the view: it skips windowEffect entries in its content group and places
// those switches by hand, and it puts the email count row just before "widgetEmailUnreadOnly".
// Titles and subtitles are decoded as UTF-8 but keys as Latin-1, so keys have to stay ASCII.
const QList<WidgetSwitchText>& widgetSwitchTexts() {
  static const QList<WidgetSwitchText> texts = {
      {"widgetLocked", "Lock position & size", "", true},
      {"overlayClickThrough", "Overlay is click-through",
       "Clicks pass to the game underneath. Ctrl+Alt+B makes it clickable.", true},
      {"stickyOnTop", "Keep sticky note above other windows", "", true},
      {"widgetShowClock", "Clock", "", false},
      {"widgetShowEvents", "Calendar events", "", false},
      {"widgetShowCompleted", "Completed & past items", "", false},
      {"widgetShowPinnedNotes", "Pinned notes", "", false},
      {"widgetShowProjects", "Projects", "", false},
      {"widgetShowRoutines", "Routines", "", false},
      {"widgetShowMeds", "Medications", "", false},
      {"widgetShowShopping", "Shopping list", "", false},
      {"widgetShowTodo", "To do (no date)", "", false},
      {"widgetShowUpcoming", "Coming up", "", false},
      {"widgetShowEmail", "Email",
       "Click an email to open it; right-click to mark as read, remove it from Mirel Pindle and more.", false},
      {"widgetEmailUnreadOnly", "Only unread emails", "", false},
      {"widgetAskAi", "\u201cAsk Pindle\u201d box",
       "Ask anything or tell Pindle AI what to change, right on the widget. Shows once you connect your AI "
       "(Settings \u2192 AI connections).",
       false},
  };
  return texts;
}

// An unknown key reads as off.
bool widgetSwitch(const Settings& settings, const QString& key) {
  const bool* field = widgetSwitchField(settings, key);
  return field && *field;
}

// Returns whether the key is known; for an unknown key the settings stay unchanged.
bool setWidgetSwitch(Settings& settings, const QString& key, bool on) {
  bool* field = widgetSwitchField(settings, key);
  if (!field) return false;
  *field = on;
  return true;
}

void chooseWidgetDisplay(Settings& settings, const std::optional<QString>& id) {
  settings.widgetDisplayId = id;
  // The other anchors are kept: bottomLeft stays bottomLeft on the new display.
  if (settings.widgetAnchor == WidgetAnchor::custom) settings.widgetAnchor = WidgetAnchor::topRight;
}

// Index 6 gives 8; index -1, a combo box with no selection, gives 3.
std::int64_t widgetEmailCountAt(int index) {
  return index >= 0 && index < widgetEmailCounts().size() ? widgetEmailCounts()[index] : 3;
}

}  // namespace mp
