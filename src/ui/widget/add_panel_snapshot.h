#pragma once

#include "core/records/note.h"
#include "ui/add_menu/add_kind.h"

#include <QString>

#include <optional>

namespace mp {

// The header of the widget's add panel: the note panel for `note`, the to-do
// panel for any other kind.
struct AddPanelSnapshot {
  bool note = false;
  QString icon;
  // "New note" or "New to-do".
  QString title;
  // What "More options" asks of the main window: "new:" and the kind's name.
  QString moreRequest;
};

AddPanelSnapshot addPanelSnapshot(AddKind kind);

// Nothing but blanks typed: an outside click may close the panel.
bool blankNote(const QString& title, const QString& body);

// The note the panel stores, trimmed; none when both are blank.
std::optional<Note> typedNote(const QString& title, const QString& body);

}  // namespace mp
