#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/settings/frame/settings_write.h"

#include <QStringList>

#include <memory>

class QComboBox;
class QPushButton;

namespace mp {

class NavRow;
class SegmentedChoice;
class SettingsRow;
class SettingsSlider;
class SettingsSwitch;
class TimeBtn;
class VoicePickerView;
struct VoicePickerMemory;
struct Settings;

// The "narration" settings section: what this computer says aloud, the voice
// picker, the scheduled spoken summaries and what they contain, the read-outs
// of new mail and phone notifications, the backup system voice, speed, volume
// and chime, and read-outs on demand. Made once per visit and refreshed in
// place from the live settings; every change goes through the page's one
// write path. The installed system voices are asked for once per visit.
class NarrationView : public ReactiveView {
  Q_OBJECT

 public:
  // `picker`: what an earlier picker loaded and said, shown again.
  NarrationView(const ViewContext& context, SettingsWrite write, std::shared_ptr<VoicePickerMemory> picker = {},
                QWidget* parent = nullptr);

  VoicePickerView* picker() const { return _picker; }
  const QStringList& systemVoices() const { return _systemVoices; }

 protected:
  void refresh() override;

 private:
  SettingsSwitch* makeSwitch(const QString& key, bool Settings::*field);
  SettingsRow* timeRow(const QString& name, const QString& label, std::int64_t Settings::*field, QWidget* parent);
  SettingsSlider* makeSlider(const QString& key, double minimum, double maximum, int steps, QString (*label)(double),
                             std::function<void(Settings&, double)> store);
  void tryIt();
  void askSystemVoices();

  ViewContext _context;
  SettingsWrite _write;
  VoicePickerView* _picker;
  QList<std::pair<SettingsSwitch*, bool Settings::*>> _switches;
  QList<std::pair<TimeBtn*, std::int64_t Settings::*>> _times;
  QList<SettingsSlider*> _sliders;
  SettingsSwitch* _enabled;
  QComboBox* _every;
  SegmentedChoice* _scope;
  SettingsSwitch* _emailSpeak;
  NavRow* _phoneApps;
  SettingsRow* _detailRow;
  SegmentedChoice* _detail;
  QComboBox* _backupVoice;
  QStringList _systemVoices;
  QStringList _backupShown;  // the installed voices the drop-down lists now
};

}  // namespace mp
