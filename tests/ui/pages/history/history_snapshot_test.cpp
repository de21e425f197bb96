// test-zones: Europe/Berlin
#include "ui/pages/history/history_snapshot.h"

#include "core/records/history_entry.h"
#include "core/records/note.h"
#include "core/records/reminder.h"
#include "core/settings/settings.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;
using test::FakeTime;

namespace {

// The default time is worked out at each call, not once, so a test has to create its FakeTime
// before it builds entries.
HistoryEntryPtr entry(const char* kind, const QString& title, Time at = now(), const QString& detail = {},
                      const QString& device = {}) {
  return std::make_shared<const HistoryEntry>(HistoryEntry{
      .at = at, .kind = QString::fromLatin1(kind), .title = title, .detail = detail, .device = device});
}

// Drops the day headings and the "Show more" row, leaving the rows that stand for history entries.
QList<HistoryRow> entryRowsOf(const HistorySnapshot& s) {
  QList<HistoryRow> out;
  for (const HistoryRow& r : s.rows)
    if (r.type == HistoryRow::Type::entry) out.append(r);
  return out;
}

// The theme is static because a reference into it is returned; a local one would be gone by the
// time the caller used it.
const ThemeColors& colors() {
  static const Theme theme = buildTheme(Settings{}, Brightness::dark);
  return theme.colors;
}

// Builds the snapshot at the test's current time, with default settings apart from the clock
// format.
HistorySnapshot snap(const QList<HistoryEntryPtr>& history, const HistoryFilter& filter, bool use24h = false) {
  Settings settings;
  settings.use24h = use24h;
  return historySnapshot(history, filter, settings, now(), colors());
}

// Four entries contain "missed" somewhere and two may be found. The search is typed with spaces
// around it and a capital, so trimming and ignoring case are covered as well. Matches keep the
// order of the history.
TEST(HistoryMatches, SearchCoversTitleDetailAndLabelButNotTheDevice) {
  FakeTime time;
  const QList<HistoryEntryPtr> history{
      entry("missed", "Dentist"),                              // found by its label "Missed alert"
      entry("done", "Walk", now(), "around the MISSED bus"),  // by its detail, whatever the case
      entry("done", "Call Ann", now(), {}, "missed-pc"),       // only the device says it
      entry("cleared", "missed"),                              // never listed
  };
  HistoryFilter filter;
  filter.setSearch(QStringLiteral("  Missed "));
  const auto found = historyMatches(history, filter);
  ASSERT_EQ(found.size(), 2);
  EXPECT_EQ(found[0]->title, "Dentist");
  EXPECT_EQ(found[1]->title, "Walk");
}

// "note-added" counts under Notes and again under Added & changed, which is why that group has 2
// of the three entries. A group without entries gives 0.
TEST(HistoryMatches, AGroupNarrowsAndAKindMayBeInTwo) {
  FakeTime time;
  const QList<HistoryEntryPtr> history{entry("note-added", "Plan"), entry("done", "Walk"), entry("added", "Milk")};
  struct Case {
    const char* group;
    int count;
  };
  for (const Case& c : {Case{"Notes", 1}, Case{"Added & changed", 2}, Case{"Done", 1}, Case{"Phone", 0}}) {
    HistoryFilter filter;
    filter.choose(QString::fromUtf8(c.group));
    EXPECT_EQ(snap(history, filter).count, c.count) << c.group;
  }
}

// Two kinds of empty: no history at all, and a history in which nothing may be listed. A lone
// "cleared" entry is the second kind, so it gives "No matches" even with no filter set.
TEST(HistorySnapshot, EmptyHintsAndTheCountOfMatches) {
  FakeTime time;
  const HistorySnapshot none = snap({}, {});
  EXPECT_EQ(none.emptyTitle, "Nothing yet");
  EXPECT_EQ(none.emptyText, "Ticked tasks, changes, alerts, emails and phone notifications appear here.");

  const HistorySnapshot hidden = snap({entry("cleared", "x")}, {});
  EXPECT_EQ(hidden.count, 0);
  EXPECT_EQ(hidden.emptyTitle, "No matches");
  EXPECT_EQ(hidden.emptyText, "Try another word or filter.");
  EXPECT_TRUE(hidden.rows.isEmpty());
}

// The list opens with 300 rows and the first step adds 500, so 1000 - 800 = 200 remain. The next
// step shows all 1000 and the "Show more" row goes.
TEST(HistorySnapshot, ShowMoreStepsThroughAThousandMatches) {
  FakeTime time;
  QList<HistoryEntryPtr> history;
  for (int i = 0; i < 1000; ++i) history.append(entry("done", QStringLiteral("Task %1").arg(i)));
  HistoryFilter filter;
  struct Step {
    int shown;
    QString more;
  };
  for (const Step& step : {Step{300, "Show more (700 older)"}, Step{800, "Show more (200 older)"}, Step{1000, {}}}) {
    const HistorySnapshot s = snap(history, filter);
    EXPECT_EQ(s.count, 1000);
    EXPECT_EQ(entryRowsOf(s).size(), step.shown);
    // The "Show more" row, when there is one, is the last. With everything shown the last row is
    // an entry, and the empty string stands for that.
    EXPECT_EQ(s.rows.back().type == HistoryRow::Type::more ? s.rows.back().text : QString(), step.more);
    filter.showMore();
  }
  // A new search puts the limit back to 300. It is raised again before choose(), so that the
  // second check proves choosing a group resets it too.
  filter.setSearch(QStringLiteral("T"));
  EXPECT_EQ(filter.limit, 300);
  filter.showMore();
  filter.choose(QStringLiteral("Done"));
  EXPECT_EQ(filter.limit, 300);
}

// Labels go by date, not by hours passed. This day has 25 hours, so 23:59 the evening before is
// over 13 hours before noon and still "Yesterday". Six days back gives the weekday alone, seven
// adds the date, and another year shows the year. Two days ahead also gives just the weekday.
TEST(HistorySnapshot, DayHeadingsCountCalendarDays) {
  // Sunday 25 October 2026, the day Berlin leaves summer time.
  FakeTime time(Time::fromLocal(2026, 10, 25, 12, 0));
  const QDate today = now().date();
  struct Case {
    Time at;
    const char* heading;
  };
  for (const Case& c : {Case{Time::fromLocal(2026, 10, 24, 23, 59), "Yesterday"},
                        Case{Time::fromLocal(2026, 10, 25, 0, 1), "Today"},
                        Case{Time::fromLocal(2026, 10, 19, 9, 0), "Monday"},
                        Case{Time::fromLocal(2026, 10, 18, 9, 0), "Sunday 18 October"},
                        Case{Time::fromLocal(2025, 3, 3, 9, 0), "3 March 2025"},
                        Case{Time::fromLocal(2026, 10, 27, 9, 0), "Tuesday"}}) {
    EXPECT_EQ(historyDayLabel(c.at, today), QString::fromUtf8(c.heading));
  }
}

TEST(HistorySnapshot, RowsReadTheClockOfTheSettingsAndOneLineOfDetail) {
  FakeTime time(Time::fromLocal(2026, 12, 16, 15, 0));
  const auto e = entry("done", QString(), Time::fromLocal(2026, 12, 16, 14, 5), QStringLiteral("first\nsecond"));
  const HistorySnapshot twelve = snap({e}, {});
  // One entry makes two rows: row 0 is the day heading and row 1 the entry.
  ASSERT_EQ(twelve.rows.size(), 2);
  EXPECT_EQ(twelve.rows[0].text, "Today");
  EXPECT_EQ(twelve.rows[1].text, "Done");  // the label stands in for an empty title
  // The line break in the detail becomes a space, so the subtitle stays on one line. The same
  // entry reads 14:05 below, when the settings ask for 24 hours.
  EXPECT_EQ(twelve.rows[1].subtitle, "Done · 2:05 PM · first second");
  EXPECT_EQ(snap({e}, {}, true).rows[1].subtitle, "Done · 14:05 · first second");
  EXPECT_EQ(historyEntryLine(*e), "Done · Wednesday 16 December 2026, 2:05 PM");
}

// Compares the whole output, so quoting and line ends count. Fields are quoted, a quote inside is
// doubled, and a line break inside a field is kept. The "cleared" entry, which the list hides, is
// exported under the label "Activity".
TEST(HistoryCsv, ExactBytesOfEveryEntry) {
  FakeTime time(Time::fromLocal(2026, 12, 16, 9, 5));
  const QList<HistoryEntryPtr> history{
      entry("done", QStringLiteral("Milk, \"fresh\""), Time::fromLocal(2026, 12, 16, 9, 0),
            QStringLiteral("line one\nline two"), QStringLiteral("Office PC")),
      entry("note-added", QStringLiteral("Café"), Time::fromLocal(2026, 12, 15, 21, 30)),
      entry("cleared", QStringLiteral("k1"), Time::fromLocal(2026, 12, 15, 8, 0)),
      entry("ai", QStringLiteral("=1+1"), Time::fromLocal(2026, 12, 14, 7, 0), QStringLiteral("-rm"),
            QStringLiteral("@pc")),
  };
  // Text beginning with =, - or @ gets a leading apostrophe, since a spreadsheet could otherwise
  // read it as a formula. "é" is expected as its two UTF-8 bytes.
  const QByteArray expected =
      "When,What,Title,Details,Device\n"
      "\"2026-12-16 09:00\",\"Done\",\"Milk, \"\"fresh\"\"\",\"line one\nline two\",\"Office PC\"\n"
      "\"2026-12-15 21:30\",\"New note\",\"Caf\xC3\xA9\",\"\",\"\"\n"
      "\"2026-12-15 08:00\",\"Activity\",\"k1\",\"\",\"\"\n"
      "\"2026-12-14 07:00\",\"Asked Pindle AI\",\"'=1+1\",\"'-rm\",\"'@pc\"\n";
  EXPECT_EQ(historyCsv(history), expected);
  EXPECT_EQ(historyExportName(now()), "mirel-pindle-history-20261216-0905.csv");
}

// A null pointer stands for a record that was not found. A binned reminder can only be restored, a
// done one can be reopened or opened, and a deleted note offers nothing.
TEST(HistoryEntryActions, ButtonsFollowWhatTheRefFinds) {
  auto binned = std::make_shared<Reminder>(Reminder{.title = "A"});
  binned->deleted = true;
  auto done = std::make_shared<Reminder>(Reminder{.title = "B"});
  done->done = true;
  auto open = std::make_shared<Reminder>(Reminder{.title = "C"});
  auto note = std::make_shared<Note>();
  auto deletedNote = std::make_shared<Note>();
  deletedNote->deleted = true;
  struct Case {
    const char* name;
    ReminderPtr reminder;
    NotePtr note;
    HistoryEntryActions expected;
  };
  // Actions left out of the braces are false, so each case also checks that no other button is
  // offered.
  for (const Case& c : {Case{"binned", binned, nullptr, {.restore = true}},
                        Case{"done", done, nullptr, {.markNotDone = true, .open = true}},
                        Case{"open", open, nullptr, {.open = true}},
                        Case{"live note", nullptr, note, {.openNote = true}},
                        Case{"deleted note", nullptr, deletedNote, {}},
                        Case{"nothing", nullptr, nullptr, {}}}) {
    const HistoryEntryActions a = historyEntryActions(c.reminder, c.note);
    EXPECT_EQ(a.restore, c.expected.restore) << c.name;
    EXPECT_EQ(a.markNotDone, c.expected.markNotDone) << c.name;
    EXPECT_EQ(a.open, c.expected.open) << c.name;
    EXPECT_EQ(a.openNote, c.expected.openNote) << c.name;
  }
}

}  // namespace
