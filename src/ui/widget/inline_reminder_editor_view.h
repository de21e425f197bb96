#pragma once

#include "core/records/record_ptrs.h"
#include "ui/widget/inline_edit_frame_view.h"
#include "ui/widget/inline_reminder_editor_snapshot.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mp {

// A reminder (or project) changed in place on the widget: title, day, time
// and importance are kept here until saved, then written over the reminder
// stored under its id at that moment. A step is stored as soon as it is
// added. Deleting, ticking and opening are the card's (InlineEditorActions).
class InlineReminderEditor final : public InlineEditFrame {
  Q_OBJECT

 public:
  InlineReminderEditor(const ViewContext& ctx, const ReminderPtr& reminder, InlineEditorActions actions,
                       QWidget* parent = nullptr);

  // The reminder as stored now (sync or a step may have replaced it): the
  // hint and the step row follow it; what is typed stays.
  void setReminder(const ReminderPtr& reminder);
  const QString& reminderId() const { return _id; }
  const ReminderEdits& edits() const { return _edits; }
  const InlineReminderSnapshot& snapshot() const { return _snapshot; }
  InlineChipRow* chips() const { return _chips; }
  QLineEdit* titleField() const { return _title; }
  QLineEdit* stepField() const { return _step; }

  void save() override;
  // Stores the typed step at once; with `refocus` the step field keeps the focus.
  void addStep(bool refocus = true);

 private:
  void chipTapped(const QString& key);
  void redraw();
  ReminderPtr stored() const;

  QString _id;
  ReminderPtr _reminder;
  ReminderEdits _edits;
  InlineReminderSnapshot _snapshot;
  QLineEdit* _title;
  InlineChipRow* _chips;
  QWidget* _stepRow;
  QLineEdit* _step;
  QPushButton* _done;
  QPushButton* _tomorrow;
};

}  // namespace mp
