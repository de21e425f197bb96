#pragma once

#include "core/records/note.h"
#include "core/settings/settings.h"

#include <QList>
#include <QString>

#include <memory>

namespace mp {

// What reading a choice of notes aloud says.
struct NotesAloud {
  // The header sentence, then each note's speech, parted by the pause mark.
  QString text;
  // How many notes it reads.
  qsizetype count = 0;
};

// The notes of `choice` ("all", "pinned", "changed" since `noteLastReadAll`, or
// "folder:" + a folder's name; anything else reads as "all") among the notes
// that are neither in the bin, archived nor empty, newest change first.
NotesAloud notesAloud(const QList<std::shared_ptr<Note>>& notes, const QString& choice, const Settings& settings);

// Whether reading `choice` moves the "read since" mark (`noteLastReadAll`) to now.
bool notesAloudMarksRead(const QString& choice);

}  // namespace mp
