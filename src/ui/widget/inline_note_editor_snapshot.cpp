#include "ui/widget/inline_note_editor_snapshot.h"

namespace mp {

bool noteEditsChanged(const NoteEdits& e, const Note& stored) {
  return e.title.trimmed() != stored.title || e.body != stored.body || e.pinned != stored.pinned;
}

std::optional<Note> savedNote(const Note& stored, const NoteEdits& e) {
  if (!noteEditsChanged(e, stored)) return std::nullopt;
  Note n = stored;
  n.title = e.title.trimmed();
  n.body = e.body;
  n.pinned = e.pinned;
  return n;
}

InlineEditChip notePinChip(const NoteEdits& e) {
  return {.key = QStringLiteral("chipPin"),
          .label = e.pinned ? QStringLiteral("Pinned on the widget") : QStringLiteral("Pin to the widget"),
          .icon = QStringLiteral("push_pin"),
          .selected = e.pinned};
}

}  // namespace mp
