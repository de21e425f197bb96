#pragma once

#include "core/records/record_ptrs.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/pages/reminders/reminder_editor_snapshot.h"

#include <QCoroTask>
#include <QPointer>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace mp {

class ChoiceChips;
class ColorSwatch;
class FullWindowForm;
class SwitchTile;
class ToggleSwitch;
class StepsEditor;

// The full form in which a reminder of any kind but medication is created or
// edited. It works on a value copy of the stored reminder; only Save, Delete
// and the mark button change the state. It lives in a FullWindowForm (page or
// dialog by the window's width) and goes with it.
class ReminderEditor : public ReactiveView {
  Q_OBJECT

 public:
  // Opens the editor over the window of `over`.
  static ReminderEditor* open(const ViewContext& context, QWidget* over, ReminderPtr stored, bool isNew);

  const ReminderDraft& draft() const { return _draft; }
  FullWindowForm* form() const { return _form; }
  ReminderEditorSnapshot snapshot() const;

  void save();
  void cancel();

 protected:
  void refresh() override;

 private:
  ReminderEditor(const ViewContext& context, ReminderPtr stored, bool isNew, FullWindowForm* form);
  ReminderEditorReads reads() const;
  bool closed() const;
  void build();
  void changed();
  void drawKindFields(const ReminderEditorSnapshot& s);
  StepsEditor* keepSteps(KeyedChildren& children, const QString& key);
  void deleteStored();
  void markStored();
  QCoro::Task<> pickDue();
  QCoro::Task<> pickPurchase();
  QCoro::Task<> pickUntil();
  QCoro::Task<> askCount();
  QCoro::Task<> askMinutes();

  ViewContext _context;
  ReminderPtr _stored;
  bool _isNew;
  ReminderDraft _draft;
  QString _stepEntry;
  FullWindowForm* _form;

  QLineEdit* _title = nullptr;
  ChoiceChips* _kinds = nullptr;
  QWidget* _kindBox = nullptr;
  std::unique_ptr<KeyedChildren> _kindChildren;
  QPlainTextEdit* _notes = nullptr;
  QPushButton* _due = nullptr;
  ChoiceChips* _quickDues = nullptr;
  SwitchTile* _allDay = nullptr;
  QWidget* _repeatBox = nullptr;
  QComboBox* _freq = nullptr;
  QLabel* _every = nullptr;
  QComboBox* _interval = nullptr;
  ChoiceChips* _weekdays = nullptr;
  QWidget* _endsRow = nullptr;
  ChoiceChips* _ends = nullptr;
  QWidget* _alertBox = nullptr;
  SwitchTile* _custom = nullptr;
  ChoiceChips* _offsets = nullptr;
  QComboBox* _style = nullptr;
  QLabel* _profileLine = nullptr;
  ChoiceChips* _priorities = nullptr;
  QComboBox* _list = nullptr;
  ToggleSwitch* _pin = nullptr;
  QList<ColorSwatch*> _swatches;
  QWidget* _subtasksBox = nullptr;
  std::unique_ptr<KeyedChildren> _subtaskChildren;
  QPushButton* _mark = nullptr;
};

}  // namespace mp
