/*
 * Puts two sample reminders and a note into a new state, and later takes out those the user has
 * not edited. Seeding and removal share nothing but the title constants and the two timestamps of
 * an item, so no flag marks an item as a sample. A title changed here therefore no longer matches
 * items seeded under the old one.
 */
#include "core/state/app_state.h"

#include <algorithm>

namespace mp {

namespace {

const QString kWelcomeTitle = QStringLiteral("Welcome to Mirel Pindle 👋");
const QString kPersistentTitle = QStringLiteral("Try a persistent alert");
const QString kNoteTitle = QStringLiteral("Quick notes");
// An item changed within this time of its creation counts as untouched.
constexpr Duration kUntouchedWithin = seconds(5);

// Works on reminders and notes alike, as both carry createdAt and updatedAt. The limit is strict
// and holds in both directions: a change 3 s after creation still counts as untouched, one exactly
// 5 s after does not, and a clock set back by 2 s in between does no harm.
template <class R>
bool untouched(const R& item) {
  const Duration changed = item.updatedAt - item.createdAt;
  return changed < kUntouchedWithin && changed > -kUntouchedWithin;
}

}  // namespace

void AppState::_seedWelcome() {
  const Time at = now();
  _data.reminders.append(std::make_shared<Reminder>(Reminder{
      .title = kWelcomeTitle,
      .notes = QStringLiteral("Tap a reminder to edit it. Right-click the widget or use the tray icon for options."),
      .due = at + seconds(4500),
      .priority = Priority::medium,
      .offsets = QList<int>{60, 0},
  }));
  _data.reminders.append(std::make_shared<Reminder>(Reminder{
      .title = kPersistentTitle,
      .notes = QStringLiteral(
          "This one uses the \"Loud & persistent\" profile and keeps nagging until you mark it done."),
      .due = at + seconds(10800),
      .listId = QStringLiteral("work"),
      .subtasks = {SubTask{.text = QStringLiteral("Open settings → Alerts")},
                   SubTask{.text = QStringLiteral("Preview each sound")}},
      .profileId = QStringLiteral("p_loud"),
  }));
  _data.notes.append(std::make_shared<Note>(Note{
      .title = kNoteTitle,
      .body = QStringLiteral("Notes save automatically as you type, like a notebook.\n\n"
                             "Pin a note to show it on the desktop widget."),
      .checklist = {ChecklistItem{.text = QStringLiteral("Add my calendars")},
                    ChecklistItem{.text = QStringLiteral("Pick my widget display")}},
      .pinned = true,
  }));
  // The saved alert state marks the folder as used: a later start never seeds
  // again, even when every reminder and note is gone.
  _save(Collection::reminders | Collection::notes | Collection::alertState);
}

void AppState::removeUntouchedWelcome() {
  // Title and timestamps must both match, so a sample the user has edited later stays.
  const qsizetype removedReminders = _data.reminders.removeIf([](const ReminderPtr& r) {
    return (r->title == kWelcomeTitle || r->title == kPersistentTitle) && untouched(*r);
  });
  const qsizetype removedNotes =
      _data.notes.removeIf([](const NotePtr& n) { return n->title == kNoteTitle && untouched(*n); });
  // With nothing removed, the collections are not reported as changed.
  if (removedReminders + removedNotes == 0) return;
  _changed(Collection::reminders | Collection::notes);
}

}  // namespace mp
