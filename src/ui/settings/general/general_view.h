#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/settings/frame/settings_write.h"

namespace mp {

class AccentDots;
class SegmentedChoice;
class SettingsSwitch;

// The "general" settings section: the suggestions card, the look (theme,
// accent), the clock and week, this computer's voice and alerts, and how the
// program starts and closes. Values are refreshed in place from the live
// settings; every change goes through the page's one write path.
class GeneralView : public ReactiveView {
  Q_OBJECT

 public:
  GeneralView(const ViewContext& context, SettingsWrite write, QWidget* parent = nullptr);

 protected:
  void refresh() override;

 private:
  SettingsSwitch* makeSwitch(const QString& key, bool startup);

  ViewContext _context;
  SettingsWrite _write;
  SegmentedChoice* _theme;
  AccentDots* _dots;
  QList<SettingsSwitch*> _switches;  // objectName: the setting's key
};

}  // namespace mp
