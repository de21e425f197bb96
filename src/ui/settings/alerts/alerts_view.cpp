/*
 * Builds the alerts settings section once in the constructor and fills in its values in refresh.
 * makeChips, makeSwitch and timeRow create a control, connect it to _write and register it in
 * _chips, _switches or _times, where refresh finds it again. A change by the user runs through
 * _write into the settings and comes back to the widgets at the next refresh, partly by way of
 * alertsSnapshot. Pickers, slider and single rows are kept in members of their own for the same
 * purpose.
 */
#include "ui/settings/alerts/alerts_view.h"

#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/watch_state.h"
#include "ui/pages/reminders/reminder_editor_parts.h"
#include "ui/settings/blocks/display_picker.h"
#include "ui/settings/blocks/profile_picker.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_row.h"
#include "ui/settings/blocks/settings_slider.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/settings/blocks/time_btn.h"
#include "ui/tips_card/habit_tips_card.h"
#include "ui/voice_controls/alerts_here_row.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace mp {

namespace {

// The key has to match both an entry of kSwitchKeys in the snapshot code and the name given to
// makeSwitch; through it refresh brings text, value and widget together.
struct SwitchText {
  const char* key;
  const char* title;
  const char* subtitle;
};
constexpr SwitchText kSwitchTexts[] = {
    {"quietHoursEnabled", "Silence alerts at night", "Alerts still appear, just without sound."},
    {"quietAllowUrgent", "Let urgent & violent alarms through", ""},
    {"systemNotifications", "Also send desktop notifications", ""},
    {"missedAlerts", "Show alerts I missed while away",
     "After sleep or restart, catches up quietly on alerts from the last 6 hours."},
    {"morningBriefing", "Morning briefing", "A gentle summary of your day."},
};

SettingsGroup* group(const Theme& theme, const QString& name, QWidget* parent) {
  auto* g = new SettingsGroup(theme, parent);
  g->setObjectName(name);
  return g;
}

SettingsRow* row(const Theme& theme, const QString& name, const QString& label, const QString& subtitle,
                 QWidget* parent) {
  auto* r = new SettingsRow(theme, label, subtitle, parent);
  r->setObjectName(name);
  return r;
}

}  // namespace

AlertsView::AlertsView(const ViewContext& context, SettingsWrite write, QWidget* parent)
    : ReactiveView(parent), _context(context), _write(std::move(write)) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  auto* here = group(t, QStringLiteral("alertsHereGroup"), this);
  auto* hereBox = new QWidget(here);
  auto* hereColumn = new QVBoxLayout(hereBox);
  hereColumn->setContentsMargins(16, 6, 16, 6);
  hereColumn->addWidget(new AlertsHereRow(context));
  here->add(hereBox);
  column->addWidget(here);
  auto* tips = new HabitTipsCard(context, adviceOf, {}, this);
  tips->setObjectName(QStringLiteral("tips"));
  column->addWidget(tips);

  // Reminders and calendar events: a profile and the early warnings each.
  auto profileRow = [&](const QString& name, const QString& label, QString Settings::*field, QWidget* parent,
                        ProfilePicker** picker) {
    // The row is named after its picker, as in defaultProfileIdRow around defaultProfileId. The
    // member pointer decides which setting the picker writes, and the new picker is handed out
    // through the last parameter so that refresh can fill it.
    SettingsRow* r = row(t, name + QStringLiteral("Row"), label, {}, parent);
    *picker = new ProfilePicker([this, field](const QString& id) { _write([field, id](Settings& s) { s.*field = id; }); });
    (*picker)->setObjectName(name);
    r->setTrailing(*picker);
    return r;
  };
  auto chipsRow = [&](const QString& name, const QString& label, const QString& subtitle, MinutesList which,
                      QWidget* parent) {
    SettingsRow* r = row(t, name + QStringLiteral("Row"), label, subtitle, parent);
    r->setBelow(makeChips(name, which));
    return r;
  };
  column->addWidget(new SettingsTitle(t, QStringLiteral("Reminders"), this));
  auto* reminders = group(t, QStringLiteral("remindersGroup"), this);
  reminders->add(profileRow(QStringLiteral("defaultProfileId"), QStringLiteral("Default alert style"),
                            &Settings::defaultProfileId, reminders, &_reminderProfile));
  reminders->add(chipsRow(QStringLiteral("defaultOffsets"), QStringLiteral("Default alert times"),
                          QStringLiteral("Used when a reminder has no custom times. Choose several, e.g. 2 hours + 1 "
                                         "hour + at time."),
                          MinutesList::defaultTimes, reminders));
  column->addWidget(reminders);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Calendar events"), this));
  auto* events = group(t, QStringLiteral("eventsGroup"), this);
  events->add(profileRow(QStringLiteral("eventProfileId"), QStringLiteral("Event alert style"),
                         &Settings::eventProfileId, events, &_eventProfile));
  events->add(chipsRow(QStringLiteral("eventOffsets"), QStringLiteral("Alert before events"), {},
                       MinutesList::eventTimes, events));
  column->addWidget(events);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Volume & snooze"), this));
  auto* volume = group(t, QStringLiteral("volumeGroup"), this);
  // The first function turns the slider's value into its text, the second stores the value: 0.4
  // shows as "40%" and is stored as 0.4. The rounding matches the one in alertsSnapshot.
  _volume = new SettingsSlider(
      t, {}, [](double v) { return QString::number(std::lround(v * 100)) + QLatin1Char('%'); },
      [this](double v) { _write([v](Settings& s) { s.masterVolume = v; }); });
  _volume->setObjectName(QStringLiteral("masterVolume"));
  volume->add(_volume);
  volume->add(chipsRow(QStringLiteral("snoozePresets"), QStringLiteral("Snooze options"), {}, MinutesList::snooze,
                       volume));
  column->addWidget(volume);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Quiet hours"), this));
  auto* quiet = group(t, QStringLiteral("quietGroup"), this);
  quiet->add(makeSwitch(QStringLiteral("quietHoursEnabled")));
  // These are already registered for their values; _quietRows is a second list that refresh uses
  // for visibility. The quietHoursEnabled switch stays out of it, or it would vanish when turned
  // off and could not be turned on again.
  _quietRows = {timeRow(QStringLiteral("quietStart"), QStringLiteral("From"), &Settings::quietStart, quiet),
                timeRow(QStringLiteral("quietEnd"), QStringLiteral("Until"), &Settings::quietEnd, quiet),
                makeSwitch(QStringLiteral("quietAllowUrgent"))};
  for (QWidget* w : _quietRows) quiet->add(w);
  column->addWidget(quiet);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Delivery"), this));
  auto* delivery = group(t, QStringLiteral("deliveryGroup"), this);
  SettingsRow* positionRow = row(t, QStringLiteral("alertPositionRow"), QStringLiteral("Pop-up alerts appear"), {}, delivery);
  _position = new QComboBox;
  _position->setObjectName(QStringLiteral("alertPosition"));
  // An item's index is its position in alertPositionChoices, on which both the handler below and
  // AlertsSnapshot::position rely.
  for (const AlertPositionChoice& c : alertPositionChoices()) _position->addItem(c.label);
  connect(_position, &QComboBox::activated, this, [this](int index) {
    const auto& places = alertPositionChoices();
    // Index 1 stores topRight, for example, while an index outside the list falls back to the
    // widget.
    const AlertPosition place = index >= 0 && index < places.size() ? places[index].value : AlertPosition::widget;
    _write([place](Settings& s) { s.alertPosition = place; });
  });
  positionRow->setTrailing(_position);
  delivery->add(positionRow);
  SettingsRow* displayRow = row(t, QStringLiteral("alertDisplayRow"), QStringLiteral("Alert display"),
                                QStringLiteral("Put alerts on a second monitor"), delivery);
  // The optional is stored as it comes, so one without a value clears the stored display id.
  _display = new DisplayPicker(context.services.desktop, true, [this](const std::optional<QString>& id) {
    _write([id](Settings& s) { s.alertDisplayId = id; });
  });
  _display->setObjectName(QStringLiteral("alertDisplayId"));
  displayRow->setTrailing(_display);
  delivery->add(displayRow);
  // The morning briefing comes last so that its time row, added next, sits right below its switch.
  for (const char* key : {"systemNotifications", "missedAlerts", "morningBriefing"})
    delivery->add(makeSwitch(QString::fromLatin1(key)));
  _briefingRow = timeRow(QStringLiteral("morningBriefingAt"), QStringLiteral("Briefing time"),
                         &Settings::morningBriefingAt, delivery);
  delivery->add(_briefingRow);
  column->addWidget(delivery);
  column->addStretch(1);

  // Comes last because refresh dereferences the pickers, chips and rows made above.
  watchAppState(this, *context.state);
}

ChoiceChips* AlertsView::makeChips(const QString& name, MinutesList which) {
  auto* chips = new ChoiceChips(*_context.theme, true);
  chips->setObjectName(name);
  connect(chips, &ChoiceChips::chosen, this, [this, which](const QString& key) {
    // The key is the text that the snapshot code made from the minutes, so "30" becomes 30 again.
    const std::int64_t minutes = key.toLongLong();
    _write([which, minutes](Settings& s) {
      // The list is read inside the write, so the toggle starts from what is stored then and not
      // from what was last drawn. Values without a chip survive as well.
      std::vector<std::int64_t>& list = minutesListOf(s, which);
      list = toggledMinutes(list, minutes, which);
    });
  });
  // Each list can have one set of chips: a second call with the same value would replace the
  // entry, and refresh would no longer reach the earlier chips.
  _chips.insert(which, chips);
  return chips;
}

// The captured key ties the switch to its setting through setAlertsSwitch. It also becomes the
// object name, without which refresh could not give the switch its title and state.
SettingsSwitch* AlertsView::makeSwitch(const QString& key) {
  auto* sw = new SettingsSwitch(*_context.theme, [this, key](bool on) {
    _write([key, on](Settings& s) { setAlertsSwitch(s, key, on); });
  });
  sw->setObjectName(key);
  _switches.append(sw);
  return sw;
}

// One helper serves quietStart, quietEnd and morningBriefingAt: the handler writes through the
// member pointer, and refresh reads through the same pointer from _times.
SettingsRow* AlertsView::timeRow(const QString& name, const QString& label, std::int64_t Settings::*field,
                                 QWidget* parent) {
  SettingsRow* r = row(*_context.theme, name + QStringLiteral("Row"), label, {}, parent);
  auto* button = new TimeBtn(*_context.presenter, [this, field](int minutes) {
    _write([field, minutes](Settings& s) { s.*field = minutes; });
  });
  button->setObjectName(name);
  r->setTrailing(button);
  _times.append({button, field});
  return r;
}

void AlertsView::refresh() {
  const Settings& s = _context.state->settings();
  // Chips, volume, row visibility and the position come from the snapshot; profile ids, times and
  // the display id are read from the settings directly.
  const AlertsSnapshot a = alertsSnapshot(s);
  const QList<AlertProfilePtr>& profiles = _context.state->profiles();
  _reminderProfile->setValues(profiles, s.defaultProfileId);
  _eventProfile->setValues(profiles, s.eventProfileId);
  _chips[MinutesList::defaultTimes]->setChoices(a.defaultTimes);
  _chips[MinutesList::eventTimes]->setChoices(a.eventTimes);
  _chips[MinutesList::snooze]->setChoices(a.snooze);
  _volume->setValues(QStringLiteral("Master volume"), a.volume);
  for (const SwitchText& text : kSwitchTexts)
    for (SettingsSwitch* sw : _switches)
      if (sw->objectName() == QLatin1String(text.key))
        sw->setValues(QString::fromUtf8(text.title), alertsSwitch(s, sw->objectName()), QString::fromUtf8(text.subtitle));
  // The clock format is passed along each time, so a change of use24h reaches the buttons too.
  for (const auto& [button, field] : _times) button->setValues(s.*field, s.use24h);
  // Hidden, not cleared: switching back on shows the same values.
  for (QWidget* w : _quietRows) w->setVisible(a.quietTimes);
  _briefingRow->setVisible(a.briefingTime);
  // Left alone while the list is open, so that the selection does not move under the user. A
  // position of -1 leaves the box without a selection, and the stored place stays until the user
  // picks another.
  if (!_position->view()->isVisible() && _position->currentIndex() != a.position) {
    // The handler above listens to activated, which setCurrentIndex does not emit; the blocker
    // also holds back the box's index change signals.
    const QSignalBlocker block(_position);
    _position->setCurrentIndex(a.position);
  }
  _display->setChosen(s.alertDisplayId);
}

}  // namespace mp
