#pragma once

#include "core/records/note.h"
#include "ui/widget/inline_edit_frame_snapshot.h"

#include <QString>

#include <optional>

namespace mp {

// What the widget's in-place note editor holds until it saves.
struct NoteEdits {
  QString title;
  // As typed: blanks and blank lines around it are the user's.
  QString body;
  bool pinned = false;

  static NoteEdits of(const Note& n) { return {.title = n.title, .body = n.body, .pinned = n.pinned}; }
};

// Whether saving would change the stored note: the trimmed title, the body
// exactly as typed or the pin.
bool noteEditsChanged(const NoteEdits& e, const Note& stored);
// What saving writes over `stored` (the note stored now), none without a
// change. A note emptied of title and text is written all the same.
std::optional<Note> savedNote(const Note& stored, const NoteEdits& e);
// The pin chip: "Pinned on the widget" while pinned, else "Pin to the widget".
InlineEditChip notePinChip(const NoteEdits& e);

}  // namespace mp
