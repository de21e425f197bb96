#pragma once

#include "core/time/scheduler.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/settings/frame/settings_write.h"

#include <QList>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace mp {

struct Settings;
class DisplayPicker;
class SegmentedChoice;
class SettingsSlider;
class SettingsSwitch;

// The "widget" settings section: how the desktop widget shows (off, sticky,
// overlay), where it sits and how large it is, its look and what it shows.
// Refreshed in place from the live settings; every change goes through the
// page's one write path, the window's own settings with the widget re-apply.
//
// The size and opacity sliders store every step but re-apply the window once,
// when the drag ends; a keyboard or wheel change counts as a drag that ends
// 300 ms after its last step.
class WidgetSettingsView : public ReactiveView {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kSettle{300};

  WidgetSettingsView(const ViewContext& context, SettingsWrite write, QWidget* parent = nullptr);

 protected:
  void refresh() override;

 private:
  SettingsSwitch* makeSwitch(const QString& key, bool windowEffect);
  SettingsSlider* makeWindowSlider(const QString& name, const QString& label, double minimum, double maximum,
                                   QString (*format)(double), double Settings::*field);
  // One re-apply of the widget window, after a slider drag.
  void applyWindow();

  ViewContext _context;
  SettingsWrite _write;
  QList<QRadioButton*> _modes;
  DisplayPicker* _display;
  QList<QPushButton*> _corners;
  QPushButton* _customCorner;
  struct WindowSlider {
    SettingsSlider* slider;
    double Settings::*field;
    QString label;
  };
  QList<WindowSlider> _sliders;
  SegmentedChoice* _range;
  QList<SettingsSwitch*> _switches;  // objectName: the setting's key
  QList<QWidget*> _emailRows;
  QComboBox* _emailMax;
  Timer _settle;
};

}  // namespace mp
