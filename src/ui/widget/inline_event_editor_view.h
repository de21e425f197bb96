#pragma once

#include "core/records/record_ptrs.h"
#include "ui/widget/inline_edit_frame_view.h"
#include "ui/widget/inline_event_editor_snapshot.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mp {

// An event of the local calendar changed in place on the widget: title, day
// (one that does not repeat), time or all day, and place, kept here until
// saved over the event stored under its id at that moment.
class InlineEventEditor final : public InlineEditFrame {
  Q_OBJECT

 public:
  InlineEventEditor(const ViewContext& ctx, const CalendarEventPtr& event, InlineEditorActions actions,
                    QWidget* parent = nullptr);

  const QString& eventId() const { return _id; }
  const EventEdits& edits() const { return _edits; }
  const InlineEventSnapshot& snapshot() const { return _snapshot; }
  InlineChipRow* chips() const { return _chips; }
  QLineEdit* titleField() const { return _title; }
  QLineEdit* placeField() const { return _where; }

  void save() override;

 private:
  void chipTapped(const QString& key);
  void redraw();
  CalendarEventPtr stored() const;

  QString _id;
  CalendarEvent _opened;
  EventEdits _edits;
  InlineEventSnapshot _snapshot;
  QLineEdit* _title;
  InlineChipRow* _chips;
  QLineEdit* _where;
  QLabel* _repeats;
};

}  // namespace mp
