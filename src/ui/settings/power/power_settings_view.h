#pragma once

#include "ui/kit/page_context.h"
#include "ui/kit/reactive_view.h"
#include "ui/settings/frame/settings_write.h"

class QComboBox;
class QPushButton;

namespace mp {

class SettingsSwitch;
class TimeBtn;

// The "power" settings section: the pending timer's countdown, the power timer
// dialog and quick shut-down timers; the nightly bedtime timer; and lock,
// screen off and sleep right now. Refreshed in place from the live settings;
// a changed bedtime re-arms itself in the power timer, which follows its settings.
class PowerSettingsView : public ReactiveView {
  Q_OBJECT

 public:
  PowerSettingsView(const PageContext& context, SettingsWrite write, QWidget* parent = nullptr);

 protected:
  void refresh() override;

 private:
  void runRightNow(PowerAction action);

  PageContext _context;
  SettingsWrite _write;
  SettingsSwitch* _bedtime;
  QWidget* _bedtimeRow;
  QComboBox* _bedtimeAction;
  TimeBtn* _bedtimeAt;
};

}  // namespace mp
