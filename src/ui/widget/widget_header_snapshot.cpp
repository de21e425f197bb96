/*
 * Turns settings and reminders into the plain values the header draws and the entries of its two
 * menus. Nothing here changes the app state; flipWidgetSection() alters just the Settings object
 * it is given. Entry keys are the contract with WidgetHeaderActions: choose() compares them as
 * text, and a chosen section key comes back to flipWidgetSection(). The sections menu and the flip
 * read the same table, so an entry and its switch cannot drift apart.
 */
#include "ui/widget/widget_header_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/voice/quiet_time.h"

#include <QLocale>

#include <algorithm>

namespace mp {

namespace {

// The key is what the presenter hands back as the choice, so renaming one means changing the code
// that compares it.
MenuEntry headerMenuEntry(const char* key, const QString& label, bool separatorBefore = false) {
  return {.key = QString::fromLatin1(key), .label = label, .separatorBefore = separatorBefore};
}

MenuEntry headerCheckEntry(const char* key, const QString& label, bool checked, bool separatorBefore = false) {
  return {.key = QString::fromLatin1(key),
          .label = label,
          .separatorBefore = separatorBefore,
          .checkable = true,
          .checked = checked};
}

// The sections menu: its keys, labels and the switch each one flips, in menu order.
struct WidgetSectionSwitch {
  const char* key;
  const char* label;
  // A pointer to member: the row names a field, and the Settings object is supplied when it is
  // read or flipped.
  bool Settings::*setting;
};

// Adding a section to the menu takes one row here. Keys must be unique, since a lookup stops at
// the first match.
constexpr WidgetSectionSwitch kWidgetSectionSwitches[] = {
    {"ask", "\"Ask Pindle\" box", &Settings::widgetAskAi},
    {"projects", "Projects", &Settings::widgetShowProjects},
    {"routines", "Routines", &Settings::widgetShowRoutines},
    {"meds", "Medications", &Settings::widgetShowMeds},
    {"shopping", "Shopping list", &Settings::widgetShowShopping},
    {"events", "Calendar events", &Settings::widgetShowEvents},
    {"todo", "To do (no date)", &Settings::widgetShowTodo},
    {"upcoming", "Coming up", &Settings::widgetShowUpcoming},
    {"notes", "Pinned notes", &Settings::widgetShowPinnedNotes},
    {"email", "Email", &Settings::widgetShowEmail},
    {"phone", "Phone notifications", &Settings::phoneWidget},
    {"done", "Completed items", &Settings::widgetShowCompleted},
};

}  // namespace

std::optional<WidgetVoiceButton> widgetVoiceButton(const Settings& settings) {
  const VoiceHere mode = settings.voiceNow();
  // With the voice fully on there is nothing to turn back on, so the header has no button.
  if (mode == VoiceHere::all) return std::nullopt;
  WidgetVoiceButton b;
  b.icon = mode == VoiceHere::off ? QStringLiteral("volume_off") : QStringLiteral("volume_mute");
  // Tested ahead of the mute case, so during a quiet time a tap ends that quiet time and leaves
  // the mute switch alone.
  if (settings.voiceQuietNow()) {
    b.tooltip = QStringLiteral("Quiet until ") + quietUntilText(settings) + QStringLiteral(". Tap to talk again.");
    b.press = VoicePress::endQuiet;
  } else {
    b.tooltip = QStringLiteral("Voice is muted. Tap to turn it back on.");
    b.press = VoicePress::toggleMute;
  }
  return b;
}

// The share of today's reminders that are done, from 0 to 1: three done out of four gives 0.75.
// Reminders with a section of their own count on neither side.
double todayProgress(const AppState& state, Time now) {
  const Time today = now.startOfDay();
  qsizetype all = 0;
  qsizetype done = 0;
  // Done reminders must be asked for, or the count of done ones would stay at zero.
  for (const ReminderPtr& r : state.remindersBetween(today, today.addDays(1), {.includeDone = true})) {
    if (r->hasOwnSection()) continue;
    ++all;
    done += r->done;
  }
  // A day with no reminders gives 0 and avoids dividing zero by zero.
  if (all == 0) return 0;
  return std::clamp(static_cast<double>(done) / static_cast<double>(all), 0.0, 1.0);
}

// Touches only the add button's icon and tooltip, so it can also update a snapshot that is already
// built.
void setAddPanelOpen(WidgetHeaderSnapshot& snap, bool open) {
  snap.addIcon = open ? QStringLiteral("close") : QStringLiteral("add");
  snap.addTooltip = open ? QStringLiteral("Close") : QStringLiteral("Add a to-do, note, event…");
}

// Clock, date and progress all come from the one `now` passed in, so they cannot disagree around
// midnight.
WidgetHeaderSnapshot widgetHeaderSnapshot(const AppState& state, bool addPanelOpen, Time now) {
  const Settings& s = state.settings();
  WidgetHeaderSnapshot snap;
  // Left at its default when the clock is switched off.
  if (s.widgetShowClock) snap.clock = fmtTime(now, s);
  const QDate day = now.date();
  // The default locale, which sets the language of the weekday and month names; the order of day
  // and month is fixed by the format.
  const QLocale locale;
  snap.weekday = locale.toString(day, QStringLiteral("dddd"));
  snap.date = locale.toString(day, QStringLiteral("d MMMM"));
  snap.draggable = !s.widgetLocked;
  snap.voice = widgetVoiceButton(s);
  setAddPanelOpen(snap, addPanelOpen);
  snap.progress = todayProgress(state, now);
  return snap;
}

QString widgetRangeLabel(WidgetRange range) {
  switch (range) {
    case WidgetRange::threeDays: return QStringLiteral("3 days");
    case WidgetRange::week: return QStringLiteral("Week");
    case WidgetRange::today: break;
  }
  // Reached for today, and also for a value outside the enum.
  return QStringLiteral("Today");
}

// Cycles today, three days, week and back to today. An unknown value also ends up at today.
WidgetRange nextWidgetRange(WidgetRange range) {
  switch (range) {
    case WidgetRange::today: return WidgetRange::threeDays;
    case WidgetRange::threeDays: return WidgetRange::week;
    case WidgetRange::week: break;
  }
  return WidgetRange::today;
}

QList<MenuEntry> widgetOptionsMenu(const Settings& s) {
  // Read once, so the choice between "talk" and "quiet" below rests on a single answer.
  const bool quiet = s.voiceQuietNow();
  QList<MenuEntry> m;
  // The mute tick follows the stored `voiceHere` setting, while the header's voice button goes by
  // voiceNow().
  m << headerMenuEntry("open", QStringLiteral("Open Mirel Pindle"))
    << headerMenuEntry("narrate", QStringLiteral("Read out today  (Ctrl+Alt+R)"))
    << headerMenuEntry("narrate_soon", QStringLiteral("Read out what's coming up  (Ctrl+Alt+U)"))
    << headerMenuEntry("narrate_week", QStringLiteral("Read out this week  (Ctrl+Alt+W)"))
    << headerMenuEntry("read_mail", QStringLiteral("Read out new email  (Ctrl+Alt+E)"))
    << headerMenuEntry("power", QStringLiteral("Power timer…  (Ctrl+Alt+P)"))
    << headerCheckEntry("mute", QStringLiteral("Mute all voice  (Ctrl+Alt+V)"), s.voiceHere == VoiceHere::off, true);
  // One place in the menu holds either "talk" or "quiet", never both.
  if (quiet)
    m << headerMenuEntry("talk", QStringLiteral("Talk again (quiet until ") + quietUntilText(s) + QLatin1Char(')'));
  else
    m << headerMenuEntry("quiet", QStringLiteral("Quiet for 1 hour"));
  // "sticky" and "overlay" compare the same setting, so at most one is ticked. The range entry
  // names the current range, not the one a click moves to.
  m << headerMenuEntry("what_voice", QStringLiteral("What's read aloud…"))
    << headerMenuEntry("history", QStringLiteral("History…"))
    << headerCheckEntry("sticky", QStringLiteral("Sticky on desktop"), s.widgetMode == WidgetMode::sticky, true)
    << headerCheckEntry("overlay", QStringLiteral("Game overlay (on top)"), s.widgetMode == WidgetMode::overlay)
    << headerCheckEntry("ontop", QStringLiteral("Keep sticky above windows"), s.stickyOnTop)
    << headerCheckEntry("lock", QStringLiteral("Lock position & size"), s.widgetLocked)
    << headerMenuEntry("range", QStringLiteral("Show: ") + widgetRangeLabel(s.widgetRange) + QStringLiteral("  ›"), true)
    << headerMenuEntry("sections", QStringLiteral("Show or hide sections…"))
    << headerMenuEntry("settings", QStringLiteral("Widget settings…"))
    << headerMenuEntry("hide", QStringLiteral("Hide widget  (Ctrl+Alt+H)"));
  return m;
}

QList<MenuEntry> widgetSectionsMenu(const Settings& s) {
  QList<MenuEntry> m;
  // Menu order is table order, and each tick is the present value of the row's field.
  for (const WidgetSectionSwitch& sw : kWidgetSectionSwitches)
    m << headerCheckEntry(sw.key, QString::fromUtf8(sw.label), s.*sw.setting);
  return m;
}

// Returns whether the key was known; an unknown one leaves `s` untouched. The key "notes", for
// example, flips widgetShowPinnedNotes.
bool flipWidgetSection(Settings& s, const QString& key) {
  for (const WidgetSectionSwitch& sw : kWidgetSectionSwitches) {
    if (key != QLatin1String(sw.key)) continue;
    s.*sw.setting = !(s.*sw.setting);
    return true;
  }
  return false;
}

}  // namespace mp
