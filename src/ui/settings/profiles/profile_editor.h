#pragma once

#include "core/records/alert_profile.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mp {

class ChoiceChips;
class SettingsSlider;
class SettingsSwitch;

// The body of the profile editor: every control writes into the editor's own
// copy at once and the body redraws from it, so the rows that depend on
// another (the nag rows, the description, a preset's values) follow at once.
class ProfileEditor : public QWidget {
  Q_OBJECT

 public:
  ProfileEditor(const ViewContext& context, AlertProfile copy, QWidget* parent = nullptr);

  const AlertProfile& copy() const { return _copy; }
  // The copy as Save stores it: with the typed name applied.
  AlertProfile saved() const;
  // Plays the unsaved copy for 3 s at its volume × the master volume.
  void preview();

 private:
  void change(const std::function<void(AlertProfile&)>& edit);
  void refresh();
  SettingsSwitch* makeSwitch(const QString& name, bool AlertProfile::*field);

  ViewContext _context;
  AlertProfile _copy;
  QLineEdit* _name;
  ChoiceChips* _intensity;
  QLabel* _description;
  QComboBox* _sound;
  SettingsSlider* _volume;
  SettingsSlider* _ring;
  SettingsSlider* _repeat;
  SettingsSlider* _giveUp;
  QList<std::pair<SettingsSwitch*, bool AlertProfile::*>> _switches;
};

// Opens the editor on a deep copy of `profile` through the presenter and ends
// when it has closed; only Save stores the copy (`AppState::upsertProfile`).
// Whatever the way out, the preview stops.
QCoro::Task<> editAlertProfile(ViewContext context, AlertProfile profile, QWidget* parent);

}  // namespace mp
