/*
 * Turns the add panel's kind and typed text into plain values, and yields no note when only blanks
 * were typed.
 */
#include "ui/widget/add_panel_snapshot.h"

namespace mp {

AddPanelSnapshot addPanelSnapshot(AddKind kind) {
  const bool note = kind == AddKind::note;
  return {.note = note,
          .icon = AddKindX::icon(kind),
          .title = note ? QStringLiteral("New note") : QStringLiteral("New to-do"),
          .moreRequest = QStringLiteral("new:") + AddKindX::name(kind)};
}

bool blankNote(const QString& title, const QString& body) {
  return title.trimmed().isEmpty() && body.trimmed().isEmpty();
}

std::optional<Note> typedNote(const QString& title, const QString& body) {
  // The shared test keeps closing and storing in step: text that blankNote() passes over is never
  // stored.
  if (blankNote(title, body)) return std::nullopt;
  return Note{.title = title.trimmed(), .body = body.trimmed()};
}

}  // namespace mp
