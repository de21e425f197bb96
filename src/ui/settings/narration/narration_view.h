#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/settings/frame/settings_write.h"

#include <QStringList>

#include <memory>

class QComboBox;
class QPushButton;
class QVBoxLayout;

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
// The rows under the voice picker start below the first screen: they are made
// right after the section is first drawn, so the first screen comes sooner.
class NarrationView : public ReactiveView {
  Q_OBJECT

 public:
  // `picker`: what an earlier picker loaded and said, shown again.
  NarrationView(const ViewContext& context, SettingsWrite write, std::shared_ptr<VoicePickerMemory> picker = {},
                QWidget* parent = nullptr);

  VoicePickerView* picker() const { return _picker; }
  const QStringList& systemVoices() const { return _systemVoices; }
  // Makes the rows under the picker now if they are not there yet.
  void buildRest();
  bool restBuilt() const { return _rest != nullptr; }

 protected:
  void refresh() override;
  void paintEvent(QPaintEvent* event) override;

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
  QVBoxLayout* _column;
  QWidget* _rest = nullptr;  // the rows under the picker, once made
  bool _restAsked = false;
  QList<std::pair<SettingsSwitch*, bool Settings::*>> _switches;
  QList<std::pair<TimeBtn*, std::int64_t Settings::*>> _times;
  QList<SettingsSlider*> _sliders;
  SettingsSwitch* _enabled = nullptr;
  QComboBox* _every = nullptr;
  SegmentedChoice* _scope = nullptr;
  SettingsSwitch* _emailSpeak = nullptr;
  NavRow* _phoneApps = nullptr;
  SettingsRow* _detailRow = nullptr;
  SegmentedChoice* _detail = nullptr;
  QComboBox* _backupVoice = nullptr;
  QStringList _systemVoices;
  QStringList _backupShown;  // the installed voices the drop-down lists now
};

}  // namespace mp
