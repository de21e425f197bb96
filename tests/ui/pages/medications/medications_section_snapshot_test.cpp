// test-zones: UTC Europe/London
#include "ui/pages/medications/medications_section_snapshot.h"

#include "core/state/app_state.h"
#include "support/qstring_printer.h"
#include "support/quiet_state.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Wednesday 16 December 2026 from 09:00, the 24-hour clock on.
class MedicationsSectionRows : public testing::Test {
 protected:
  // Sets the clock before any test body runs, because the expected texts, such as "Due 08:00" and
  // "Taken 12:05", are written in 24-hour form.
  MedicationsSectionRows() { state.updateSettings([](Settings& s) { s.use24h = true; }); }

  // Holds a daily medication in the state and returns the pointer that was held, so a test can
  // pass it on to takeDose, skipDose or deleteReminder. A null due is allowed and is what asNeeded
  // uses.
  ReminderPtr dose(const QString& title, std::optional<Time> due, MetaMap meta = {}) {
    return hold(state, Reminder{.title = title, .due = due, .repeat = RepeatRule{.freq = RepeatFreq::daily},
                                .kind = ItemKind::medication, .meta = std::move(meta)});
  }
  // Builds on dose with no due time and puts its settings into the meta map as text. lastTaken is
  // written as decimal milliseconds and left out when the medicine was never taken; minHours goes
  // in unchecked, so that a test can pass a value that is no number.
  ReminderPtr asNeeded(std::optional<Time> lastTaken, const QString& minHours) {
    MetaMap meta{{QStringLiteral("asNeeded"), QStringLiteral("1")}, {QStringLiteral("minHours"), minHours}};
    if (lastTaken) meta.insert(QStringLiteral("lastTaken"), QString::number(lastTaken->ms()));
    return dose(QStringLiteral("Ibuprofen"), std::nullopt, meta);
  }
  MedicationsSectionSnapshot snapshot(bool compact = false, double scale = 1.0) {
    return medicationsSectionSnapshot(state, compact, scale);
  }

  // Must be declared before the state below, whose initialiser loads from it.
  StateFixture f;
  AppState& state = loadQuiet(f);
};

// The dose taken today still leaves an entry in the log, so this shows that the section depends on
// open medications and not on there being something to show for the day.
TEST_F(MedicationsSectionRows, AbsentWithoutAnOpenMedicationEvenAfterDosesToday) {
  const ReminderPtr once = dose(QStringLiteral("Antibiotic"), dayAt(0, 8));
  // Without a repeat, taking the dose finishes the reminder; the daily rule set by dose would keep
  // it open for the next day.
  once->repeat = {};
  state.takeDose(once);  // done: no open medication is left
  // Guards the test's premise: if no dose had been logged, the absent section below would prove
  // less.
  ASSERT_FALSE(entriesOf(state, QStringLiteral("taken")).isEmpty());
  const MedicationsSectionSnapshot s = snapshot();
  EXPECT_FALSE(s.present);
  EXPECT_TRUE(s.rows.isEmpty());
  EXPECT_TRUE(s.title.isEmpty());
}

TEST_F(MedicationsSectionRows, NothingForTodaySaysSo) {
  // Due tomorrow at 08:00: an open medication, which keeps the section present, but with no row
  // for today. The title then carries neither a count nor a colour.
  dose(QStringLiteral("Metformin"), dayAt(1, 8));
  const MedicationsSectionSnapshot s = snapshot();
  EXPECT_TRUE(s.present);
  EXPECT_EQ(s.title, "Medications");
  EXPECT_FALSE(s.titleColor);
  EXPECT_TRUE(s.rows.isEmpty());
  EXPECT_EQ(s.emptyLine, "No doses today.");
  EXPECT_TRUE(s.card);
}

TEST_F(MedicationsSectionRows, AMissedDoseNamesItsDayInTheWarningColour) {
  // Due yesterday at 20:00. The clock stands on Wednesday the 16th, so the row says "From Tuesday"
  // instead of a time, followed by the dose and then how to take it.
  const ReminderPtr r = dose(QStringLiteral("Metformin"), dayAt(-1, 20),
                             {{QStringLiteral("dose"), QStringLiteral("500 mg")}, {QStringLiteral("how"), QStringLiteral("with food")}});
  const MedicationsSectionSnapshot s = snapshot();
  EXPECT_EQ(s.title, "Medications · 1 to take");
  EXPECT_EQ(s.titleColor, kMedicationColor);
  ASSERT_EQ(s.rows.size(), 1);
  const DoseRowSnapshot& row = s.rows[0];
  EXPECT_EQ(row.state, DoseState::missed);
  EXPECT_EQ(row.detail, "From Tuesday · 500 mg · with food");
  EXPECT_TRUE(row.detailWarning);
  EXPECT_EQ(row.iconColor, 0xFFFFB547);
  EXPECT_TRUE(row.skipAndTaken);
  EXPECT_FALSE(row.takeNow);
  EXPECT_EQ(row.group, r->id);  // no "med": its own id
}

TEST_F(MedicationsSectionRows, LateThenDueThenTakenAtFiveAfterTwelve) {
  // At 12:00 the 08:00 dose is four hours past and counts as late, while the 20:00 dose is still
  // ahead and counts as due. Both are still to take, which gives the 2 in the title.
  f.time.advanceTo(dayAt(0, 12));
  // Two reminders share one "med" value, as two daily times of the same medicine; their rows
  // report that value as the group in place of their own ids.
  MetaMap group{{QStringLiteral("med"), QStringLiteral("g1")}};
  const ReminderPtr morning = dose(QStringLiteral("Metformin"), dayAt(0, 8), group);
  dose(QStringLiteral("Metformin"), dayAt(0, 20), group);
  MedicationsSectionSnapshot s = snapshot();
  EXPECT_EQ(s.title, "Medications · 2 to take");
  ASSERT_EQ(s.rows.size(), 2);
  EXPECT_EQ(s.rows[0].state, DoseState::late);
  EXPECT_EQ(s.rows[0].detail, "Due 08:00");
  EXPECT_TRUE(s.rows[0].detailWarning);
  EXPECT_EQ(s.rows[1].state, DoseState::due);
  EXPECT_EQ(s.rows[1].detail, "20:00");
  EXPECT_FALSE(s.rows[1].detailWarning);
  EXPECT_EQ(s.rows[0].group, "g1");

  // The clock moves before the dose is taken, because the answer shows the time of taking (12:05)
  // and not the time it was due.
  f.time.advanceTo(dayAt(0, 12, 5));
  state.takeDose(morning);
  s = snapshot();
  EXPECT_EQ(s.title, "Medications · 1 to take");
  // Still two rows: the morning dose keeps its place as an answered row, and the number to take
  // falls from 2 to 1.
  ASSERT_EQ(s.rows.size(), 2);
  EXPECT_EQ(s.rows[0].state, DoseState::taken);
  EXPECT_EQ(s.rows[0].answer, "Taken 12:05");
  EXPECT_FALSE(s.rows[0].skipAndTaken);
  EXPECT_EQ(s.rows[1].detail, "20:00");  // tomorrow's 08:00 adds no row
  // Title and group are the same in both rows, so the key has to tell them apart by something
  // else.
  EXPECT_NE(s.rows[0].key, s.rows[1].key);
}

TEST_F(MedicationsSectionRows, ASkippedDoseSaysSkipped) {
  state.skipDose(dose(QStringLiteral("Metformin"), dayAt(0, 8)));
  const MedicationsSectionSnapshot s = snapshot();
  ASSERT_EQ(s.rows.size(), 1);
  EXPECT_EQ(s.rows[0].state, DoseState::skipped);
  EXPECT_EQ(s.rows[0].answer, "Skipped");
  // A skipped dose keeps its row but no longer counts as one to take.
  EXPECT_EQ(s.toTake, 0);
}

TEST_F(MedicationsSectionRows, AsNeededWaits) {
  // The wait is minHours less the time since the last dose. After 3 h 10 min of 4 h it is 50 min;
  // after 30 min the 3 h 30 min left reads "wait 4 h"; with 30 seconds left it reads "wait 0 min",
  // so the text is there until the time is fully over. A minHours of 0, or one that is no number,
  // gives no wait.
  const struct {
    std::optional<Duration> ago;
    const char* minHours;
    const char* detail;
    const char* wait;
  } cases[] = {
      {std::nullopt, "4", "As needed", ""},
      {minutes(30), "4", "Last 30 min ago", "wait 4 h"},
      {hours(2), "4", "Last 2h ago", "wait 2 h"},
      {hours(3) + minutes(10), "4", "Last 3h 10m ago", "wait 50 min"},
      {hours(3) + minutes(59) + seconds(30), "4", "Last 3h 59m ago", "wait 0 min"},
      {minutes(30), "0", "Last 30 min ago", ""},
      {minutes(30), "x", "Last 30 min ago", ""},
  };
  for (const auto& c : cases) {
    const ReminderPtr r = asNeeded(c.ago ? std::optional(now() - *c.ago) : std::nullopt, QString::fromLatin1(c.minHours));
    const MedicationsSectionSnapshot s = snapshot();
    ASSERT_EQ(s.rows.size(), 1);
    const DoseRowSnapshot& row = s.rows[0];
    SCOPED_TRACE(c.detail);
    EXPECT_EQ(row.state, DoseState::asNeeded);
    EXPECT_EQ(row.detail, c.detail);
    EXPECT_EQ(row.wait, c.wait);
    // Expected in each case, also during the wait: the wait informs the user and does not block
    // taking. Such a row also never counts towards toTake here.
    EXPECT_TRUE(row.takeNow);
    EXPECT_FALSE(row.skipAndTaken);
    EXPECT_EQ(s.toTake, 0);
    // The cases share one state, so the reminder has to go before the next one is held, or the
    // check for a single row would fail.
    state.deleteReminder(r);
  }
}

TEST_F(MedicationsSectionRows, AsNeededRowsComeLast) {
  // Held first and last taken at 01:00, yet expected after the 20:00 dose: the order follows
  // neither insertion nor time across the two kinds.
  asNeeded(now() - hours(8), QStringLiteral("4"));
  dose(QStringLiteral("Metformin"), dayAt(0, 20));
  const MedicationsSectionSnapshot s = snapshot();
  ASSERT_EQ(s.rows.size(), 2);
  EXPECT_EQ(s.rows[0].state, DoseState::due);
  EXPECT_EQ(s.rows[1].state, DoseState::asNeeded);
}

TEST_F(MedicationsSectionRows, TheSupplyWarning) {
  // The warning starts when left is at or below refillAt: 5 of 5 warns, 6 does not. With no
  // refillAt, 0 left still warns. "3 tablets" is not a plain number, so it gives no warning
  // although 3 is below 5.
  const struct {
    const char* left;
    const char* refillAt;  // nullptr: absent
    const char* detail;
    bool warning;
  } cases[] = {
      {"5", "5", "20:00 · 5 left", true},
      {"6", "5", "20:00", false},
      {"0", nullptr, "20:00 · 0 left", true},
      {"3 tablets", "5", "20:00", false},
  };
  for (const auto& c : cases) {
    MetaMap meta{{QStringLiteral("left"), QString::fromLatin1(c.left)}};
    if (c.refillAt) meta.insert(QStringLiteral("refillAt"), QString::fromLatin1(c.refillAt));
    const ReminderPtr r = dose(QStringLiteral("Metformin"), dayAt(0, 20), meta);
    const MedicationsSectionSnapshot s = snapshot();
    SCOPED_TRACE(c.left);
    ASSERT_EQ(s.rows.size(), 1);
    EXPECT_EQ(s.rows[0].detail, c.detail);
    EXPECT_EQ(s.rows[0].detailWarning, c.warning);
    // Keeps the state at one medication for the next case.
    state.deleteReminder(r);
  }
}

TEST_F(MedicationsSectionRows, CompactSizesFollowTheFontScale) {
  dose(QStringLiteral("Metformin"), dayAt(0, 20));
  const MedicationsSectionSnapshot full = snapshot();
  EXPECT_EQ(full.rows[0].iconSize, 20);
  EXPECT_EQ(full.rows[0].titleSize, 14.5);
  EXPECT_EQ(full.rows[0].textSize, 12.5);
  const MedicationsSectionSnapshot compact = snapshot(true, 1.5);
  EXPECT_FALSE(compact.card);
  // The compact sizes grow with the scale: at 1.5 the expected 24, 19.5 and 16.5 are 16, 13 and 11
  // times the scale.
  EXPECT_EQ(compact.rows[0].iconSize, 24);
  EXPECT_EQ(compact.rows[0].titleSize, 19.5);
  EXPECT_EQ(compact.rows[0].textSize, 16.5);
}

TEST_F(MedicationsSectionRows, ADoseTargetHoldsOnlyWhileTheReminderIsAsShown) {
  const ReminderPtr r = dose(QStringLiteral("Metformin"), dayAt(0, 20));
  // Taken by value, since the snapshot it comes from is gone at the end of this statement.
  const DoseTarget shown = snapshot().rows[0].target;
  EXPECT_TRUE(stillAsShown(shown, r.get()));
  EXPECT_FALSE(stillAsShown(shown, nullptr));
  // Each copy below differs from the held reminder in one field, so each failed match can be put
  // down to that field alone: due, lastTaken, done or deleted.
  Reminder rolled = *r;
  rolled.due = dayAt(1, 20);
  EXPECT_FALSE(stillAsShown(shown, &rolled));
  Reminder taken = *r;
  // The value itself does not matter here; the shown reminder had no lastTaken, so its appearance
  // alone is a change.
  taken.meta.insert(QStringLiteral("lastTaken"), QStringLiteral("1"));
  EXPECT_FALSE(stillAsShown(shown, &taken));
  Reminder done = *r;
  done.done = true;
  EXPECT_FALSE(stillAsShown(shown, &done));
  Reminder binned = *r;
  binned.deleted = true;
  EXPECT_FALSE(stillAsShown(shown, &binned));
}

}  // namespace
}  // namespace mp::test
