#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/settings/frame/settings_write.h"

namespace mp {

class SettingsSwitch;

// The "hotkeys" settings section: the switch for the global hotkeys and the
// list of them, shown whether the switch is on or off. Writing the switch
// has the desktop shell register or free the keys at once.
class HotkeysView : public ReactiveView {
  Q_OBJECT

 public:
  HotkeysView(const ViewContext& context, SettingsWrite write, QWidget* parent = nullptr);

 protected:
  void refresh() override;

 private:
  ViewContext _context;
  SettingsWrite _write;
  SettingsSwitch* _enabled;
};

}  // namespace mp
