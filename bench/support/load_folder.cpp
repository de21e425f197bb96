/*
 * Builds a data folder by writing its JSON documents straight to disk. Each record comes from a
 * small function of its index, which fills a record type and returns its toJson(), and writeArray
 * streams these one after another into a file. All times count from one fixed base: reminders and
 * events run forward from it, history runs back. Code that reads the folder should set its clock
 * by loadFolderStart(), since the dates don't follow the real one. The directory must already
 * exist, as nothing here creates it.
 */
#include "support/load_folder.h"

#include "core/json/json.h"
#include "core/records/calendar_event.h"
#include "core/records/history_entry.h"
#include "core/records/note.h"
#include "core/records/reminder.h"

#include <QFile>

#include <fstream>
#include <functional>
#include <string>

namespace mp::bench {

namespace {

constexpr std::int64_t kBaseMs = 1'790'000'000'000;

// Writes a JSON array of n records, one record in memory at a time, so making
// the folder does not raise the peak memory the load is measured against.
void writeArray(const QString& path, int n, const std::function<Json(int)>& record) {
  // Truncating lets a second run replace the file instead of adding a second array to it.
  std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
  out << '[';
  // The comma goes before each record but the first, so n = 3 gives [a,b,c] and n = 0 a valid [].
  for (int i = 0; i < n; ++i) out << (i ? "," : "") << dumpCompact(record(i));
  out << ']';
}

// The remainders overlap: i = 20 is a done medication in the work list, without notes, due 20
// minutes after the base. Medications, at every fourth index, are all in work because their index
// is even.
Json reminder(int i) {
  Reminder r{.title = QStringLiteral("Reminder number %1").arg(i),
             .notes = i % 3 ? QString() : QStringLiteral("Some notes about it, long enough to be a sentence."),
             .due = Time::fromMs(kBaseMs + i * 60'000LL),
             .listId = i % 2 ? QStringLiteral("inbox") : QStringLiteral("work"),
             .priority = Priority::medium,
             .tags = {QStringLiteral("home")},
             .subtasks = {SubTask{.text = QStringLiteral("first step")}, SubTask{.text = QStringLiteral("second")}},
             .repeat = RepeatRule{.freq = RepeatFreq::weekly, .weekdays = {1, 3}},
             .offsets = QList<int>{1440, 0},
             .done = i % 5 == 0,
             .kind = i % 4 ? ItemKind::task : ItemKind::medication};
  if (r.kind == ItemKind::medication)
    r.meta = {{QStringLiteral("med"), newId()}, {QStringLiteral("dose"), QStringLiteral("1 tablet")}};
  return r.toJson();
}

Json note(int i) {
  Note n{.title = QStringLiteral("Note %1").arg(i),
         .body = QStringLiteral("A paragraph of text that the user typed into the note, with a few words more. ")
                     .repeated(3),
         .checklist = {ChecklistItem{.text = QStringLiteral("Buy stamps")},
                       ChecklistItem{.text = QStringLiteral("Post the letter"), .done = true}},
         .tags = {QStringLiteral("ideas")}};
  return n.toJson();
}

Json event(int i) {
  // The LL matters: 1999 * 3,600,000 is about 7.2 billion, past a 32-bit int. Starts are an hour
  // apart and events last an hour, so each ends as the next begins.
  const Time start = Time::fromMs(kBaseMs + i * 3'600'000LL);
  CalendarEvent e{.sourceId = i % 2 ? QStringLiteral("local") : QStringLiteral("work-cal"),
                  .title = QStringLiteral("Meeting %1").arg(i),
                  .start = start,
                  .end = start + hours(1),
                  .location = QStringLiteral("Room 4"),
                  .description = QStringLiteral("Weekly sync about the plan.")};
  return e.toJson();
}

Json historyEntry(int i) {
  // Entries run newest first, one a minute, back to almost 21 days before the base.
  return HistoryEntry{.at = Time::fromMs(kBaseMs - i * 60'000LL),
                      .kind = i % 3 ? QStringLiteral("done") : QStringLiteral("alert"),
                      .title = QStringLiteral("Entry %1").arg(i),
                      .detail = i % 2 ? QStringLiteral("at 9:05 AM") : QString(),
                      .ref = newId(),
                      .device = QStringLiteral("Laptop")}
      .toJson();
}

}  // namespace

// A clock set three days after this, 4320 minutes, finds reminders 0 to 4320 already due.
Time loadFolderStart() { return Time::fromMs(kBaseMs); }

void makeLoadFolder(const QString& dir) {
  writeArray(dir + "/reminders.json", 10'000, reminder);
  writeArray(dir + "/notes.json", 5'000, note);
  writeArray(dir + "/events.json", 2'000, event);
  writeArray(dir + "/history.json", 30'000, historyEntry);
  // This document is an object, not an array of records, so it is written by hand with nothing
  // fired, snoozed or done. WriteOnly alone also empties an existing file.
  QFile alerts(dir + "/alertstate.json");
  alerts.open(QIODevice::WriteOnly);
  alerts.write(R"({"fired":{},"snoozed":[],"doneOcc":[]})");
}

}  // namespace mp::bench
