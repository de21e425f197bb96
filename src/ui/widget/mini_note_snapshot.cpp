/*
 * Reduces a note to its title, whole body, colour and first four open checklist lines, in
 * checklist order.
 */
#include "ui/widget/mini_note_snapshot.h"

namespace mp {

MiniNoteSnapshot miniNoteSnapshot(const Note& note) {
  MiniNoteSnapshot s{.title = note.title, .body = note.body, .color = note.color};
  for (const ChecklistItem& item : note.checklist) {
    if (s.open.size() == kMiniNoteLines) break;
    if (!item.done) s.open.append({.id = item.id, .text = item.text});
  }
  return s;
}

}  // namespace mp
