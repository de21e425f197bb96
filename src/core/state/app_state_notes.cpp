/*
 * Edits the notes in _data.notes and picks from them for display. An edit changes the stored
 * records by id, then saves and announces, mostly with a history entry on the way. Deleting only
 * sets a flag that restoring clears again, while purging takes the record out of the list. The
 * queries build new lists and leave the stored order alone.
 */
#include "core/state/app_state.h"

#include "core/collections/upsert_by_id.h"

#include <algorithm>

namespace mp {

namespace {

constexpr Duration kGlanceRecent = days(7);
const QString kAllNotes = QStringLiteral("All notes");

// A note's title in the history: its title when not blank, else the first
// line of its trimmed body.
QString historyTitle(const Note& note) {
  if (!note.title.trimmed().isEmpty()) return note.title;
  const QString body = note.body.trimmed();
  // Without a line break indexOf gives -1, and left(-1) returns the whole body; "Milk\nEggs" gives
  // "Milk".
  return body.left(body.indexOf(QLatin1Char('\n')));
}

}  // namespace

void AppState::upsertNote(NotePtr note, bool notify) {
  note->touch();
  const NotePtr previous = upsertById(_data.notes, note);
  const bool wasStored = previous != nullptr;
  // Blank before the edit: a note created empty and then typed into counts as added once.
  const bool wasEmpty = wasStored && previous->isEmpty();
  if (!note->isEmpty()) {
    // A blank note logs nothing. While its id is in _editLogged, a note emptied and filled again
    // is not logged as added twice; it goes through editDue like any other edit.
    if (!wasStored || (wasEmpty && !_editLogged.contains(note->id))) {
      _editLogged.insert(note->id, now());
      log(QStringLiteral("note-added"), historyTitle(*note), {.ref = note->id});
    } else if (editDue(note->id)) {
      log(QStringLiteral("note-edited"), historyTitle(*note), {.ref = note->id});
    }
  }
  // Saved in either case; notify only decides whether listeners are told.
  _save(Collection::notes);
  if (notify) _announce(Collection::notes);
}

void AppState::deleteNote(NotePtr note) {
  // Matched by id, so the caller may pass another copy than the stored one.
  for (const NotePtr& n : _data.notes) {
    if (n->id != note->id) continue;
    n->deleted = true;
    n->touch();
  }
  if (!note->isEmpty()) log(QStringLiteral("note-deleted"), historyTitle(*note), {.ref = note->id});
  _changed(Collection::notes, false);
}

void AppState::restoreNote(NotePtr note) {
  for (const NotePtr& n : _data.notes) {
    if (n->id != note->id) continue;
    n->deleted = false;
    n->touch();
  }
  log(QStringLiteral("note-restored"), historyTitle(*note), {.ref = note->id});
  _changed(Collection::notes, false);
}

void AppState::purgeNote(NotePtr note) {
  const QString id = note->id;
  _data.notes.removeIf([&](const NotePtr& n) { return n->id == id; });
  _changed(Collection::notes, false);
}

QList<NotePtr> AppState::liveNotes() const {
  QList<NotePtr> live;
  for (const NotePtr& n : _data.notes)
    if (!n->deleted) live.append(n);
  return live;
}

QStringList AppState::noteFolders() const {
  QStringList folders{kAllNotes};
  for (const NotePtr& n : _data.notes)
    if (!n->deleted && !folders.contains(n->folder)) folders.append(n->folder);
  return folders;
}

QList<NotePtr> AppState::notesForGlance(qsizetype n) const {
  QList<NotePtr> shown;
  for (const NotePtr& note : _data.notes)
    if (!note->deleted && !note->archived && !note->isEmpty()) shown.append(note);
  std::stable_sort(shown.begin(), shown.end(),
                   [](const NotePtr& a, const NotePtr& b) { return a->updatedAt > b->updatedAt; });
  // Pinned notes come first at any age, then unpinned ones changed less than seven days ago. With
  // n = 3, two pinned and four recent notes give both pinned and the newest recent one.
  const Time recent = now() - kGlanceRecent;
  QList<NotePtr> glance;
  for (const NotePtr& note : shown)
    if (note->pinned) glance.append(note);
  for (const NotePtr& note : shown)
    if (!note->pinned && note->updatedAt > recent) glance.append(note);
  // A negative n gives an empty list.
  if (glance.size() > n) glance.resize(std::max<qsizetype>(n, 0));
  return glance;
}

}  // namespace mp
