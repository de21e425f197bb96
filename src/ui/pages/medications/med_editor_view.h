#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/pages/medications/med_editor_snapshot.h"

#include <QCoroTask>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace mp {

class ChoiceChips;
class FullWindowForm;
class NumberRow;
class SectionHeader;
class SegmentedChoice;

// The one place where a medication is made or changed. It edits a fresh
// `MedPlan`; only Save (saveMedication) and Delete (deleteMedication) change
// the state. The four text fields are read on Save only, so redraws after a
// chip or a stepper keep their text, cursor and focus. Lives in a
// FullWindowForm (Escape and Cancel discard) and goes with it.
class MedEditor : public ReactiveView {
  Q_OBJECT

 public:
  // Opens the editor for `group` (none: a new medication) over the window of `over`.
  static MedEditor* open(const ViewContext& context, QWidget* over, const std::optional<QString>& group);

  const MedPlan& plan() const { return _editing.plan; }
  const std::optional<QString>& group() const { return _editing.group; }
  FullWindowForm* form() const { return _form; }
  MedEditorSnapshot snapshot() const;

  void save();
  QCoro::Task<> addTime();
  QCoro::Task<> pickDate(bool lastDay);
  QCoro::Task<> askDelete();

 protected:
  void refresh() override;

 private:
  MedEditor(const ViewContext& context, MedEditing editing, FullWindowForm* form);
  void build();
  bool closed() const;
  // A control changed the plan: redraw.
  void changed();
  // A row of chips under `into` whose press applies its key to the plan.
  ChoiceChips* chips(QVBoxLayout* into, const QString& name, bool checks,
                     std::function<void(MedPlan&, const QString&)> apply);
  // A day button that opens the start's or the last day's picker.
  QPushButton* dateButton(const QString& name, bool lastDay);

  ViewContext _context;
  MedEditing _editing;
  FullWindowForm* _form;
  bool _leftEdited = false;

  QLineEdit* _name = nullptr;
  QLineEdit* _dose = nullptr;
  QLineEdit* _how = nullptr;
  QLineEdit* _left = nullptr;
  ChoiceChips* _forms = nullptr;
  ChoiceChips* _scheds = nullptr;
  NumberRow* _schedNumber = nullptr;
  ChoiceChips* _weekdays = nullptr;
  QWidget* _timesBox = nullptr;
  SectionHeader* _timesHeading = nullptr;
  ChoiceChips* _times = nullptr;
  ChoiceChips* _presets = nullptr;
  QPushButton* _start = nullptr;
  ChoiceChips* _ends = nullptr;
  QPushButton* _endDate = nullptr;
  NumberRow* _endDays = nullptr;
  NumberRow* _perDose = nullptr;
  NumberRow* _refillAt = nullptr;
  QWidget* _alertBox = nullptr;
  SegmentedChoice* _alerts = nullptr;
  QLabel* _alertLine = nullptr;
  QLabel* _description = nullptr;
};

}  // namespace mp
