/*
 * Picks the notes that match a choice, sorts them and joins a header sentence with the speech of
 * each one. The header is built from the number of notes kept, so an empty choice still yields a
 * spoken sentence. Nothing here moves the "read since" mark; a separate function tells whether the
 * choice calls for it.
 */
#include "core/readout/notes_aloud.h"

#include "core/readout/note_speech.h"
#include "core/readout/pause_mark.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mp {

namespace {

const QString kFolderPrefix = u"folder:"_s;

QString plural(qsizetype n, const QString& one, const QString& many) { return n == 1 ? one : many; }

// Folder choices and unknown ones share the last wording, such as "Reading 3 notes."
QString header(const QString& choice, qsizetype n) {
  const QString count = QString::number(n);
  if (choice == u"pinned") {
    if (n == 0) return u"You have no pinned notes."_s;
    return u"Your "_s + count + u" pinned note"_s + plural(n, {}, u"s"_s) + u'.';
  }
  if (choice == u"changed") {
    if (n == 0) return u"No notes have changed since last time."_s;
    return count + u" note"_s + plural(n, u" has"_s, u"s have"_s) + u" changed."_s;
  }
  if (n == 0) return u"You have no notes yet."_s;
  return u"Reading "_s + count + u" note"_s + plural(n, {}, u"s"_s) + u'.';
}

}  // namespace

NotesAloud notesAloud(const QList<std::shared_ptr<Note>>& notes, const QString& choice, const Settings& settings) {
  const bool byFolder = choice.startsWith(kFolderPrefix);
  const QString folder = byFolder ? choice.mid(kFolderPrefix.size()) : QString();
  // Borrowed pointers: the shared pointers in `notes` keep the objects alive during the call.
  QList<const Note*> kept;
  for (const auto& note : notes) {
    if (note->deleted || note->archived || note->isEmpty()) continue;
    if (choice == u"pinned" && !note->pinned) continue;
    // A note changed exactly at the mark counts as already read.
    if (choice == u"changed" && note->updatedAt.ms() <= settings.noteLastReadAll) continue;
    if (byFolder && note->folder != folder) continue;
    kept.append(note.get());
  }
  // Stable, so notes with equal change times keep their incoming order.
  std::stable_sort(kept.begin(), kept.end(), [](const Note* a, const Note* b) { return a->updatedAt > b->updatedAt; });

  QStringList parts{header(choice, kept.size())};
  for (const Note* note : kept) parts.append(noteSpeech(*note, settings));
  return {parts.join(kPauseMark), kept.size()};
}

bool notesAloudMarksRead(const QString& choice) { return choice == u"all" || choice == u"changed"; }

}  // namespace mp
