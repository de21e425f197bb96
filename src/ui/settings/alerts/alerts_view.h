#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/settings/alerts/alerts_snapshot.h"
#include "ui/settings/frame/settings_write.h"

#include <QMap>

class QComboBox;

namespace mp {

class ChoiceChips;
class DisplayPicker;
class ProfilePicker;
class SettingsRow;
class SettingsSlider;
class SettingsSwitch;
class TimeBtn;

// The "alerts" settings section: default profiles and early warnings for
// reminders and events, the master volume and snooze lengths, quiet hours,
// where pop-up alerts appear, desktop notifications, catching up and the
// morning briefing. Made once per visit and refreshed in place from the live
// settings; every change goes through the page's one write path.
class AlertsView : public ReactiveView {
  Q_OBJECT

 public:
  AlertsView(const ViewContext& context, SettingsWrite write, QWidget* parent = nullptr);

 protected:
  void refresh() override;

 private:
  ChoiceChips* makeChips(const QString& name, MinutesList which);
  SettingsSwitch* makeSwitch(const QString& key);
  SettingsRow* timeRow(const QString& name, const QString& label, std::int64_t Settings::*field, QWidget* parent);

  ViewContext _context;
  SettingsWrite _write;
  ProfilePicker* _reminderProfile;
  ProfilePicker* _eventProfile;
  QMap<MinutesList, ChoiceChips*> _chips;
  SettingsSlider* _volume;
  QList<SettingsSwitch*> _switches;  // objectName: the setting's key
  QList<std::pair<TimeBtn*, std::int64_t Settings::*>> _times;
  QList<QWidget*> _quietRows;  // shown while quiet hours are on
  QWidget* _briefingRow;
  QComboBox* _position;
  DisplayPicker* _display;
};

}  // namespace mp
