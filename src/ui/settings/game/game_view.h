#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/settings/frame/settings_write.h"

namespace mp {

class DisplayPicker;
class SegmentedChoice;
class SettingsSwitch;

// The "game" settings section: how alerts behave while a full-screen game or
// video is in front. It only writes settings; the alert engine and the
// desktop shell act on them.
class GameView : public ReactiveView {
  Q_OBJECT

 public:
  GameView(const ViewContext& context, SettingsWrite write, QWidget* parent = nullptr);

 protected:
  void refresh() override;

 private:
  ViewContext _context;
  SettingsWrite _write;
  SettingsSwitch* _detect;
  SegmentedChoice* _sound;
  DisplayPicker* _display;
  SettingsSwitch* _takeover;
};

}  // namespace mp
