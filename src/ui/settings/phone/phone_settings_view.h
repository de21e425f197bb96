#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/settings/frame/settings_write.h"
#include "ui/settings/phone/phone_settings_snapshot.h"

#include <QCoroTask>

class QComboBox;
class QLabel;
class QPushButton;

namespace mp {

class NavRow;
class SettingsGroup;
class SettingsSwitch;

// The "phone" settings section: mirroring on this computer, the feed through
// the account, the receiver on the local network with its paired phones,
// pairing and firewall row, how notifications are shown and kept, and how to
// get the Android app. Every switch and drop-down writes through the page's
// write path; the program applies the phone settings (receiver, keep hours)
// on every change. Without a phone hub the section is empty.
class PhoneSettingsView : public ReactiveView {
  Q_OBJECT

 public:
  PhoneSettingsView(const ViewContext& context, SettingsWrite write, QWidget* parent = nullptr);

  const PhoneSectionState& sectionState() const { return _state; }
  // The firewall fix: runs to its end even when the section closes meanwhile;
  // completes when it has.
  QCoro::Task<> fixFirewall();
  // Forgets the phone at once and offers to put it back.
  void unpair(const QString& phoneId);

 protected:
  void refresh() override;

 private:
  QWidget* makeFeedBlock();
  QWidget* makeLanBlock();
  QWidget* makeShowingBlock();
  QWidget* makeGetApp();
  QWidget* makeSteps();
  SettingsSwitch* makeSwitch(const QString& key);
  void refreshLan(const PhoneSettingsSnapshot& s);
  QCoro::Task<> checkFirewall();

  ViewContext _context;
  SettingsWrite _write;
  PhoneSectionState _state;
  // A fix the tool reported done in this showing: an enabled ufw cannot be
  // read unprivileged, so its rules count as there.
  bool _fixedHere = false;

  QList<SettingsSwitch*> _switches;  // objectName: the setting's key
  QWidget* _signIn = nullptr;
  QPushButton* _clearAll = nullptr;
  SettingsGroup* _lanGroup = nullptr;
  QComboBox* _widgetMax = nullptr;
  QComboBox* _keep = nullptr;
  NavRow* _choices = nullptr;
  NavRow* _readOut = nullptr;
};

}  // namespace mp
