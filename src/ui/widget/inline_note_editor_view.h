#pragma once

#include "core/records/record_ptrs.h"
#include "ui/widget/inline_edit_frame_view.h"
#include "ui/widget/inline_note_editor_snapshot.h"

class QLineEdit;
class QTextEdit;

namespace mp {

// A note's title, text and pin changed in place on the widget, kept here
// until saved over the note stored under its id at that moment. Enter starts
// a new line; Ctrl+Enter, the save button or a press outside saves.
class InlineNoteEditor final : public InlineEditFrame {
  Q_OBJECT

 public:
  InlineNoteEditor(const ViewContext& ctx, const NotePtr& note, InlineEditorActions actions,
                   QWidget* parent = nullptr);

  const QString& noteId() const { return _id; }
  const NoteEdits& edits() const { return _edits; }
  InlineChipRow* chips() const { return _chips; }
  QLineEdit* titleField() const { return _title; }
  QTextEdit* bodyField() const { return _body; }

  void save() override;

 protected:
  // Opens no picker: a press outside always saves.
  bool busy() const override { return false; }

 private:
  NotePtr stored() const;
  // 2 to 8 lines high, growing with the text; beyond that it scrolls.
  void fitBody();

  QString _id;
  NoteEdits _edits;
  QLineEdit* _title;
  QTextEdit* _body;
  InlineChipRow* _chips;
};

}  // namespace mp
