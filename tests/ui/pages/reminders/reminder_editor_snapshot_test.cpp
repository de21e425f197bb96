// test-zones: UTC Europe/Berlin America/New_York
#include "ui/pages/reminders/reminder_editor_snapshot.h"

#include "core/records/reminder_list.h"
#include "core/settings/settings.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::FakeTime;

// Takes wall-clock values in the current time zone, so the same expected times hold in each zone
// the tests run in.
Time local(int y, int mo, int d, int h = 0, int mi = 0) { return Time::fromLocal(y, mo, d, h, mi); }

QStringList labels(const QList<EditorChoice>& choices) {
  QStringList out;
  for (const EditorChoice& c : choices) out << c.label;
  return out;
}

// Returns keys, not labels. An empty list means that nothing is selected, and more than one key
// shows a choice that allows several.
QStringList selected(const QList<EditorChoice>& choices) {
  QStringList out;
  for (const EditorChoice& c : choices)
    if (c.selected) out << c.key;
  return out;
}

// Owns the settings and profiles behind the snapshot input. The result of reads() points at
// settings, so this object has to outlive it, and a later change to settings is visible through
// it.
struct Reads {
  Settings settings;
  std::vector<AlertProfile> builtIn = AlertProfile::defaults();
  ReminderEditorReads reads() const {
    // The same profile serves as the default and the effective one. A test that needs them to
    // differ overwrites effectiveProfile on the result.
    ReminderEditorReads r{.settings = &settings, .defaultProfile = builtIn[2], .effectiveProfile = builtIn[2]};
    for (const AlertProfile& p : builtIn) r.profiles << std::make_shared<AlertProfile>(p);
    for (const char* id : {"inbox", "warranties", "routines", "home"})
      r.lists << std::make_shared<ReminderList>(ReminderList{.id = QString::fromLatin1(id), .name = QString::fromLatin1(id)});
    return r;
  }
};

// A kind switch fills gaps and leaves the user's choices alone. The list changes when it is the
// inbox or the old kind's own list, so "home" stays. A due is supplied when there is none, and an
// existing one is kept, as is an existing weekly rule on becoming a routine.
TEST(ReminderEditorKindSwitch, ListDueAndRepeatFollowTheKind) {
  // At 14:20 both 7:00 and 9:00 have passed, yet routines, warranties and bills still get those
  // times today. Only the follow-up case expects tomorrow.
  const Time now = local(2026, 12, 16, 14, 20);
  struct Case {
    const char* name;
    Reminder start;
    ItemKind to;
    QString list;
    std::optional<Time> due;
    RepeatFreq freq;
  };
  const Time dated = local(2026, 12, 20, 10, 0);
  for (const Case& c : {
           Case{"inbox task to warranty", Reminder{}, ItemKind::warranty, "warranties", local(2026, 12, 16, 9, 0), RepeatFreq::none},
           Case{"to follow-up", Reminder{}, ItemKind::followup, "followups", local(2026, 12, 17, 9, 0), RepeatFreq::none},
           Case{"undated to routine", Reminder{}, ItemKind::routine, "routines", local(2026, 12, 16, 7, 0), RepeatFreq::daily},
           Case{"to project: no due", Reminder{}, ItemKind::project, "projects", std::nullopt, RepeatFreq::none},
           Case{"to bill", Reminder{}, ItemKind::bill, "bills", local(2026, 12, 16, 9, 0), RepeatFreq::none},
           Case{"own list kept", Reminder{.listId = QStringLiteral("home")}, ItemKind::warranty, "home",
                local(2026, 12, 16, 9, 0), RepeatFreq::none},
           Case{"dated keeps its due", Reminder{.due = dated}, ItemKind::renewal, "bills", dated, RepeatFreq::none},
           Case{"kind's own list follows", Reminder{.listId = QStringLiteral("warranties"), .kind = ItemKind::warranty},
                ItemKind::task, "inbox", std::nullopt, RepeatFreq::none},
           Case{"weekly routine keeps its rule",
                Reminder{.due = dated, .repeat = {.freq = RepeatFreq::weekly, .weekdays = {2}}}, ItemKind::routine,
                "routines", dated, RepeatFreq::weekly},
       }) {
    SCOPED_TRACE(c.name);
    Reminder r = c.start;
    r.meta.insert(QStringLiteral("item"), QStringLiteral("Fridge"));
    switchKind(r, c.to, now);
    EXPECT_EQ(r.kind, c.to);
    EXPECT_EQ(r.listId, c.list);
    EXPECT_EQ(r.due, c.due);
    EXPECT_EQ(r.repeat.freq, c.freq);
    EXPECT_EQ(r.meta.value(u"item"), "Fridge");  // other kinds' fields stay
  }
}

// The reminder is already a warranty but sits in the inbox without a due. Switching to the same
// kind must still fill in both, so an early return for an unchanged kind would break this.
TEST(ReminderEditorKindSwitch, TheSelectedChipRunsTheSwitchAgain) {
  Reminder r{.listId = QStringLiteral("inbox"), .kind = ItemKind::warranty};
  switchKind(r, ItemKind::warranty, local(2026, 12, 16, 14, 0));
  EXPECT_EQ(r.listId, "warranties");
  EXPECT_EQ(r.due, local(2026, 12, 16, 9, 0));
}

TEST(ReminderEditorDue, QuickDuesAndThePickersStart) {
  struct Case {
    const char* name;
    Time now;
    QString key;
    std::optional<Time> due;
  };
  for (const Case& c : {
           Case{"today 6pm, also when past", local(2026, 12, 16, 20, 0), "today6pm", local(2026, 12, 16, 18, 0)},
           Case{"tomorrow 9am", local(2026, 12, 31, 23, 30), "tomorrow9am", local(2027, 1, 1, 9, 0)},
           Case{"in 1 hour keeps seconds", local(2026, 12, 16, 9, 0) + seconds(17), "in1h",
                local(2026, 12, 16, 10, 0) + seconds(17)},
           Case{"no date", local(2026, 12, 16, 9, 0), "nodate", std::nullopt},
       }) {
    SCOPED_TRACE(c.name);
    // Starts with an all-day flag, a repeat and an offset, to show that a quick due replaces the
    // due alone. "nodate" clears it and keeps the other three.
    Reminder r{.due = local(2026, 12, 1, 8, 0), .allDay = true, .repeat = {.freq = RepeatFreq::daily}, .offsets = QList<int>{5}};
    quickDue(r, c.key, c.now);
    EXPECT_EQ(r.due, c.due);
    EXPECT_TRUE(r.allDay);
    EXPECT_EQ(r.repeat.freq, RepeatFreq::daily);
    EXPECT_EQ(r.offsets, QList<int>{5});
  }
  // Without a due, the picker starts at the next full hour: 23:30 gives 0:00 on the following day
  // and 9:59 gives 10:00. An existing due is returned unchanged, even when it is long past.
  EXPECT_EQ(dueStart(Reminder{}, local(2026, 12, 16, 23, 30)), local(2026, 12, 17, 0, 0));
  EXPECT_EQ(dueStart(Reminder{}, local(2026, 12, 16, 9, 59)), local(2026, 12, 16, 10, 0));
  EXPECT_EQ(dueStart(Reminder{.due = local(2026, 3, 3, 7, 15)}, local(2026, 12, 16, 9, 0)), local(2026, 3, 3, 7, 15));
  // The range runs from 1 January five years back to 1 January twenty years ahead. From 2026 that
  // is 2021 to 2046, and the rest of 2046 lies outside it.
  const DateBounds b = dueBounds(local(2026, 12, 16, 9, 0));
  EXPECT_EQ(b.first, QDate(2021, 1, 1));
  EXPECT_EQ(b.last, QDate(2046, 1, 1));
  // A cancelled time picker keeps the start's hour and minute on the picked day.
  EXPECT_EQ(pickedDue(QDate(2027, 2, 3), std::nullopt, local(2026, 12, 16, 23, 45) + seconds(30)), local(2027, 2, 3, 23, 45));
  // Seconds are dropped from a picked time, so 6:05:44 becomes 6:05.
  EXPECT_EQ(pickedDue(QDate(2027, 2, 3), QTime(6, 5, 44), local(2026, 12, 16, 23, 45)), local(2027, 2, 3, 6, 5));
}

// In Berlin this day has 25 hours. Adding 24 hours to 0:30 would give 23:30 on the same date and
// thus 9:00 on the 25th, so tomorrow has to be reached by counting calendar days.
TEST(ReminderEditorDue, TomorrowOnTheDayTheClocksGoBackIsTheNextCalendarDay) {
  // The zone has to be in force before any local time is built, since fromLocal depends on it.
  test::ScopedTimeZone berlin("Europe/Berlin");
  Reminder r;
  quickDue(r, QStringLiteral("tomorrow9am"), Time::fromLocal(2026, 10, 25, 0, 30));
  EXPECT_EQ(r.due->local(), QDateTime(QDate(2026, 10, 26), QTime(9, 0), Qt::LocalTime));
}

// The due falls at 9:00, whole years after the purchase day. From 29 February 2024, one year gives
// 1 March 2025, as that year has no 29 February, and four years give 29 February 2028. A missing
// or unreadable purchase date counts from today instead.
TEST(ReminderEditorWarranty, LengthChipsCountFromThePurchaseDay) {
  const Time now = local(2026, 12, 16, 14, 0);
  struct Case {
    QString purchased;
    int years;
    Time due;
  };
  for (const Case& c : {Case{"2024-02-29", 1, local(2025, 3, 1, 9, 0)}, Case{"2024-02-29", 4, local(2028, 2, 29, 9, 0)},
                        Case{"2023-06-10", 2, local(2025, 6, 10, 9, 0)}, Case{"", 3, local(2029, 12, 16, 9, 0)},
                        Case{"not a date", 1, local(2027, 12, 16, 9, 0)}}) {
    SCOPED_TRACE(c.purchased.toStdString());
    Reminder r{.kind = ItemKind::warranty};
    // The empty case leaves the key out altogether, so it tests a missing purchase date and not a
    // blank one.
    if (!c.purchased.isEmpty()) r.meta.insert(QStringLiteral("purchased"), c.purchased);
    setWarrantyLength(r, c.years, now);
    EXPECT_EQ(r.due, c.due);
  }
  Reminder r{.kind = ItemKind::warranty};
  setPurchaseDate(r, QDate(2024, 3, 5));
  EXPECT_EQ(r.meta.value(u"purchased"), "2024-03-05");
  EXPECT_EQ(purchaseBounds(now).first, QDate(2000, 1, 1));
  // The last day offered is today, so a purchase in the future cannot be picked.
  EXPECT_EQ(purchaseBounds(now).last, QDate(2026, 12, 16));
}

TEST(ReminderEditorAlerts, DefaultsLineCustomChipsAndStyle) {
  FakeTime time;
  Reads reads;
  // A warranty has default alert times of its own, 30, 7 and 1 days before, which apply while the
  // reminder has no offsets.
  ReminderDraft draft = ReminderDraft::of(Reminder{.due = local(2027, 1, 10, 9, 0), .kind = ItemKind::warranty});
  ReminderEditorSnapshot s = reminderEditorSnapshot(draft, reads.reads());
  EXPECT_FALSE(s.customAlerts);
  EXPECT_EQ(s.alertLine, "Using default: 30 days before, 7 days before, 1 day before");
  EXPECT_TRUE(s.offsets.isEmpty());

  // Turning custom alerts on starts from the defaults in effect, not from an empty list. In
  // minutes, 1440, 10080 and 43200 are 1, 7 and 30 days.
  setCustomAlerts(draft, true, reads.settings);
  s = reminderEditorSnapshot(draft, reads.reads());
  EXPECT_EQ(s.alertLine, "Pick as many as you like");
  EXPECT_EQ(selected(s.offsets), (QStringList{"1440", "10080", "43200"}));
  EXPECT_EQ(s.offsets.last().label, "30 days before");  // beside the presets
  EXPECT_EQ(s.offsets.size(), 12);

  // Toggling adds 5, which was absent, and removes 43200, which was present. The added 90 is
  // placed between 5 and 1440, because the offsets are kept in ascending order.
  toggleOffset(draft.copy, 5);
  toggleOffset(draft.copy, 43200);
  addOffset(draft.copy, 90);
  EXPECT_EQ(draft.copy.offsets, (QList<int>{5, 90, 1440, 10080}));
  // Turning custom alerts off leaves no value at all, which differs from an empty list and lets
  // the defaults apply again.
  setCustomAlerts(draft, false, reads.settings);
  EXPECT_FALSE(draft.copy.offsets.has_value());

  // A task takes its defaults from the settings, shown in the stored order, and an offset of 0
  // reads "At time".
  reads.settings.defaultOffsets = {15, 0};
  draft.copy.kind = ItemKind::task;
  EXPECT_EQ(reminderEditorSnapshot(draft, reads.reads()).alertLine, "Using default: 15 min before, At time");

  ReminderEditorReads r = reads.reads();
  // The effective profile is part of the input, so it is set here to match the profile id put in
  // the draft. The first entry keeps naming the default profile, whatever the reminder itself
  // uses.
  r.effectiveProfile = reads.builtIn[3];
  draft.copy.profileId = QStringLiteral("p_loud");
  s = reminderEditorSnapshot(draft, r);
  EXPECT_EQ(s.alertStyles.first().label, "Default (Standard)");
  // The default entry comes first and shifts the profiles by one, so builtIn[3] is found at index
  // 4.
  EXPECT_EQ(s.alertStyles[4].label, "Loud & persistent · Loud");
  EXPECT_EQ(selected(s.alertStyles), QStringList{"p_loud"});
  EXPECT_EQ(s.profileLine, "Loud repeating sound until you respond.  Repeats every 5 min until done.");
  // The key "__default" stands for having no profile of its own and therefore gives no value.
  // Other keys are kept as the profile id.
  EXPECT_EQ(chosenProfile(QStringLiteral("__default")), std::nullopt);
  EXPECT_EQ(chosenProfile(QStringLiteral("p_loud")), std::optional<QString>(QStringLiteral("p_loud")));
}

// The unit is its length in minutes, so "2" with 60 gives 120. Zero is valid, and surrounding
// spaces are ignored. 521 weeks are 521 * 10080 = 5,251,680 minutes and pass, while 522 weeks are
// 5,261,760 and exceed the limit. 9999999 weeks would overflow a 32-bit int, so the limit has to
// be checked before the product is narrowed.
TEST(ReminderEditorAlerts, TypedAlertTimeIsAWholeNumberUpToTenYears) {
  struct Case {
    QString text;
    int unit;
    std::optional<int> minutes;
  };
  for (const Case& c : {Case{" 45 ", 1, 45}, Case{"2", 60, 120}, Case{"3", 1440, 4320}, Case{"0", 10080, 0},
                        Case{"521", 10080, 5'251'680}, Case{"522", 10080, std::nullopt}, Case{"-5", 1, std::nullopt},
                        Case{"9999999", 10080, std::nullopt}, Case{"99999999999999", 1, std::nullopt},
                        Case{"1.5", 60, std::nullopt}, Case{"", 1, std::nullopt}, Case{"ten", 1, std::nullopt}}) {
    SCOPED_TRACE(c.text.toStdString() + " × " + std::to_string(c.unit));
    EXPECT_EQ(alertMinutes(c.text, c.unit), c.minutes);
  }
}

TEST(ReminderEditorSave, TitleNotesOffsetsAndSnooze) {
  const Time due = local(2027, 1, 10, 9, 0);
  const Reminder stored{.title = QStringLiteral("Old"), .due = due, .offsets = QList<int>{5},
                        .snoozedUntil = local(2027, 1, 10, 9, 10)};
  ReminderDraft draft = ReminderDraft::of(stored);
  // A stored reminder with its own offsets opens with custom alerts already on.
  EXPECT_TRUE(draft.customAlerts);

  ReminderPtr saved = savedReminder(draft, stored, QStringLiteral("   "), QStringLiteral("  two\nlines  "));
  EXPECT_EQ(saved->title, "Untitled");
  EXPECT_EQ(saved->notes, "  two\nlines  ");  // as typed
  EXPECT_EQ(saved->snoozedUntil, stored.snoozedUntil);  // same due keeps the snooze
  EXPECT_EQ(saved->offsets, QList<int>{5});

  // Just the flag is cleared, and the draft's copy still holds the offset 5. Saving has to go by
  // the flag and drop the list.
  draft.customAlerts = false;
  // Moving the due by an hour makes the old snooze meaningless, so it is dropped on saving. The
  // title is trimmed, while the notes above are not.
  draft.copy.due = due + hours(1);
  saved = savedReminder(draft, stored, QStringLiteral("  Call mum "), QString());
  EXPECT_EQ(saved->title, "Call mum");
  EXPECT_FALSE(saved->offsets.has_value());
  EXPECT_FALSE(saved->snoozedUntil.has_value());

  // Removing the due also counts as a change from the stored one, so the snooze goes too.
  draft.copy.due.reset();
  EXPECT_FALSE(savedReminder(draft, stored, QStringLiteral("x"), QString())->snoozedUntil.has_value());
}

// Clearing the date does not clear the repeat: the whole rule, weekday included, is saved without
// a due.
TEST(ReminderEditorSave, NoDateOnARepeatingOneKeepsItsRule) {
  const Reminder stored{.due = local(2027, 1, 10, 9, 0), .repeat = {.freq = RepeatFreq::weekly, .weekdays = {7}}};
  ReminderDraft draft = ReminderDraft::of(stored);
  quickDue(draft.copy, QStringLiteral("nodate"), local(2026, 12, 16, 9, 0));
  ReminderPtr saved = savedReminder(draft, stored, QStringLiteral("Run"), QString());
  EXPECT_FALSE(saved->due.has_value());
  EXPECT_EQ(saved->repeat, stored.repeat);
}

// Runs edits that touch steps, offsets, repeat, meta and kind on the draft. Comparing the
// serialised text before and after catches a change in any field written to JSON, including one
// made through data shared with the copy.
TEST(ReminderEditorDraft, EditsLeaveTheStoredReminderAsItWas) {
  Reminder stored{.title = QStringLiteral("Tidy"), .due = local(2027, 1, 10, 9, 0), .kind = ItemKind::project};
  stored.subtasks = {SubTask{.text = QStringLiteral("A")}, SubTask{.text = QStringLiteral("B")}};
  stored.meta.insert(QStringLiteral("item"), QStringLiteral("x"));
  stored.repeat = {.freq = RepeatFreq::weekly, .weekdays = {1}};
  const std::string before = stored.toJson().dump();
  Settings settings;

  ReminderDraft draft = ReminderDraft::of(stored);
  // The id comes from the stored reminder and is used on the draft's copy.
  tickStep(draft.copy, stored.subtasks[0].id, true);
  addStep(draft.copy, QStringLiteral("C"));
  setCustomAlerts(draft, true, settings);
  toggleOffset(draft.copy, 60);
  toggleWeekday(draft.copy.repeat, 3);
  draft.copy.meta.insert(QStringLiteral("item"), QStringLiteral("y"));
  switchKind(draft.copy, ItemKind::warranty, local(2026, 12, 16, 9, 0));

  EXPECT_EQ(stored.toJson().dump(), before);
}

// The list "gone" is not among the known ones, so the editor marks the inbox. Saving without a
// choice keeps the unknown id, so opening and saving such a reminder does not move it. Choosing an
// empty key explicitly does set the inbox.
TEST(ReminderEditorList, ANamelessListShowsInboxButIsKept) {
  Reads reads;
  ReminderDraft draft = ReminderDraft::of(Reminder{.listId = QStringLiteral("gone")});
  const ReminderEditorSnapshot s = reminderEditorSnapshot(draft, reads.reads());
  EXPECT_EQ(selected(s.lists), QStringList{"inbox"});
  EXPECT_EQ(savedReminder(draft, draft.copy, QStringLiteral("t"), {})->listId, "gone");
  chooseList(draft.copy, QString());
  EXPECT_EQ(draft.copy.listId, "inbox");
  chooseList(draft.copy, QStringLiteral("home"));
  EXPECT_EQ(draft.copy.listId, "home");
}

TEST(ReminderEditorSnapshot, SectionsByKindAndNewness) {
  FakeTime time;
  Reads reads;
  ReminderEditorReads r = reads.reads();
  // Whether the reminder is new, and whether the stored one is done, comes in with the reads and
  // not from the draft.
  r.isNew = true;
  ReminderEditorSnapshot s = reminderEditorSnapshot(ReminderDraft::of(Reminder{}), r);
  EXPECT_EQ(s.heading, "New reminder");
  EXPECT_FALSE(s.canDelete);
  EXPECT_TRUE(s.markLabel.isEmpty());
  EXPECT_EQ(labels(s.kinds), (QStringList{"Task", "Project", "Routine", "Warranty", "Follow-up", "Bill", "Renewal"}));
  EXPECT_EQ(selected(s.kinds), QStringList{"task"});
  EXPECT_EQ(s.dueButton, "Pick date & time");
  EXPECT_EQ(labels(s.quickDues), (QStringList{"Today 6pm", "Tomorrow 9am", "In 1 hour"}));
  EXPECT_FALSE(s.hasDue);
  ASSERT_TRUE(s.subtasks.has_value());
  EXPECT_EQ(s.subtasks->header, "Subtasks");
  EXPECT_EQ(labels(s.priorities), (QStringList{"None", "Low", "Medium", "High", "Urgent"}));
  EXPECT_EQ(s.swatches.size(), 9);
  EXPECT_EQ(selected(s.swatches), QStringList{"none"});

  r.isNew = false;
  // The draft itself is not marked done. The label reads "Mark not done" because of this flag.
  r.storedDone = true;
  Reminder routine{.due = local(2026, 12, 16, 7, 0), .kind = ItemKind::routine, };
  s = reminderEditorSnapshot(ReminderDraft::of(routine), r);
  EXPECT_EQ(s.heading, "Edit reminder");
  EXPECT_EQ(s.markLabel, "Mark not done");
  // A routine's steps are one of its kind fields, so the general subtasks section is absent and
  // the steps are not shown twice.
  EXPECT_FALSE(s.subtasks.has_value());
  ASSERT_EQ(s.kindFields.size(), 2);
  EXPECT_EQ(s.kindFields[1].type, KindFieldRow::Type::steps);
  EXPECT_EQ(stepsSnapshot(routine).header, "Steps");
  // "No date" is offered once there is a due to remove. The undated reminder above gets three
  // quick dues without it.
  EXPECT_EQ(labels(s.quickDues).last(), "No date");

  Reminder followup{.kind = ItemKind::followup};
  // The source text contains markup characters, and the snapshot must pass them on unchanged after
  // "From: ".
  followup.meta.insert(QStringLiteral("source"), QStringLiteral("Email <b>16 Dec</b>"));
  followup.meta.insert(QStringLiteral("channel"), QStringLiteral("meet"));
  s = reminderEditorSnapshot(ReminderDraft::of(followup), r);
  ASSERT_EQ(s.kindFields.size(), 5);
  EXPECT_EQ(selected(s.kindFields[1].chips), QStringList{"meet"});
  EXPECT_EQ(s.kindFields[4].text, "From: Email <b>16 Dec</b>");
  EXPECT_EQ(s.kindFields[0].field.id, "meta.followup.person");

  Reminder warranty{.kind = ItemKind::warranty};
  // The purchase day equals the day of the test clock, which is why the line reads "Today" instead
  // of a date.
  warranty.meta.insert(QStringLiteral("purchased"), QStringLiteral("2026-12-16"));
  s = reminderEditorSnapshot(ReminderDraft::of(warranty), r);
  EXPECT_EQ(s.kindFields[3].text, "Bought Today");
  EXPECT_EQ(labels(s.kindFields[3].chips), (QStringList{"1 yr", "2 yr", "3 yr", "5 yr"}));
}

// The target is a gap counted before the step is taken out. Moving 0 to 3 puts A after C, giving
// BCA, and moving 0 to 2 puts it before C, giving BAC. Gaps 1 and 2 both border step 1, so neither
// moves it. A source index past the end changes nothing.
TEST(ReminderEditorSteps, MoveAddTickRemove) {
  struct Case {
    int from, to;
    QString order;
  };
  for (const Case& c : {Case{0, 3, "BCA"}, Case{0, 2, "BAC"}, Case{2, 0, "CAB"}, Case{1, 1, "ABC"}, Case{1, 2, "ABC"},
                        Case{2, 9, "ABC"}, Case{5, 0, "ABC"}}) {
    SCOPED_TRACE(c.order.toStdString());
    Reminder r;
    for (const char* t : {"A", "B", "C"}) addStep(r, QString::fromLatin1(t));
    moveStep(r, c.from, c.to);
    QString order;
    for (const SubTask& s : r.subtasks) order += s.text;
    EXPECT_EQ(order, c.order);
  }
  Reminder r;
  // Blank text is refused and adds nothing. Other text is trimmed before it is stored.
  EXPECT_FALSE(addStep(r, QStringLiteral("   ")));
  EXPECT_TRUE(addStep(r, QStringLiteral("  Stretch ")));
  ASSERT_EQ(r.subtasks.size(), 1);
  EXPECT_EQ(r.subtasks[0].text, "Stretch");
  // Ticking and removing address a step by id and not by position, so they still find it after a
  // move.
  tickStep(r, r.subtasks[0].id, true);
  EXPECT_TRUE(r.subtasks[0].done);
  removeStep(r, r.subtasks[0].id);
  EXPECT_TRUE(r.subtasks.isEmpty());
}

TEST(ReminderEditorRepeat, FrequencyIntervalDaysAndEnds) {
  FakeTime time;
  const Time due = local(2026, 12, 16, 9, 0);  // a Wednesday
  RepeatRule rule;
  EXPECT_TRUE(repeatSnapshot(rule).ends.isEmpty());
  // A weekly rule without weekdays takes the weekday of the due. Days count from Monday as 1, so
  // Wednesday gives 3.
  chooseFreq(rule, RepeatFreq::weekly, due);
  EXPECT_EQ(rule.weekdays, QList<int>{3});
  RepeatSnapshot s = repeatSnapshot(rule);
  EXPECT_EQ(selected(s.weekdays), QStringList{"3"});
  EXPECT_EQ(labels(s.weekdays), (QStringList{"M", "T", "W", "T", "F", "S", "S"}));
  // The first toggle removes Wednesday and the second adds Friday. Choosing weekly again must not
  // bring back the due's weekday, because the rule already has a day.
  toggleWeekday(rule, 3);
  toggleWeekday(rule, 5);
  chooseFreq(rule, RepeatFreq::weekly, due);
  EXPECT_EQ(rule.weekdays, QList<int>{5});  // kept

  struct Shown {
    RepeatFreq freq;
    bool interval;
  };
  // An interval has no meaning without a repeat or for the fixed weekdays rule, so the field is
  // hidden for those two.
  for (const Shown& c : {Shown{RepeatFreq::none, false}, Shown{RepeatFreq::weekdays, false}, Shown{RepeatFreq::hourly, true},
                         Shown{RepeatFreq::monthly, true}})
    EXPECT_EQ(repeatSnapshot(RepeatRule{.freq = c.freq}).showsInterval, c.interval) << static_cast<int>(c.freq);

  // The shown value is capped at 30 while the rule keeps 45, so merely looking at the rule does
  // not alter it. Choosing no number sets the interval back to 1.
  rule.interval = 45;
  EXPECT_EQ(repeatSnapshot(rule).shownInterval, 30);
  EXPECT_EQ(rule.interval, 45);
  chooseInterval(rule, std::nullopt);
  EXPECT_EQ(rule.interval, 1);

  // The two ways of ending exclude each other: setting an end date clears the count, and setting a
  // count clears the date. The date is stored as 23:59, so an occurrence during that last day
  // still falls within it.
  rule.count = 4;
  endOn(rule, QDate(2027, 3, 1));
  EXPECT_EQ(rule.until, local(2027, 3, 1, 23, 59));
  EXPECT_FALSE(rule.count.has_value());
  EXPECT_EQ(selected(repeatSnapshot(rule).ends), QStringList{"until"});
  // Zero or no number is not a usable count. Both calls leave the rule alone, so the end date set
  // above survives them.
  endAfter(rule, 0);
  endAfter(rule, std::nullopt);
  EXPECT_TRUE(rule.until.has_value());
  endAfter(rule, 12);
  EXPECT_EQ(rule.count, 12);
  EXPECT_FALSE(rule.until.has_value());
  EXPECT_EQ(repeatSnapshot(rule).ends[2].label, "After 12 times");
  // Turning the repeat off hides the ending choices, but the count of 12 stays in the rule until
  // endNever clears it.
  chooseFreq(rule, RepeatFreq::none, due);
  EXPECT_TRUE(repeatSnapshot(rule).ends.isEmpty());
  EXPECT_EQ(rule.count, 12);  // hidden, kept
  endNever(rule);
  EXPECT_FALSE(rule.count.has_value());

  EXPECT_EQ(untilBounds(due).first, QDate(2026, 12, 16));
  EXPECT_EQ(untilBounds(due).last, QDate(2046, 1, 1));
  // With no end date yet, the calendar opens 30 days after the due: 16 December plus 30 days is 15
  // January.
  EXPECT_EQ(untilFirstShown(due), QDate(2027, 1, 15));
  // Spaces around the number are accepted. Text that is no number, or a number too large for an
  // int, gives no value.
  EXPECT_EQ(countFrom(QStringLiteral(" 10 ")), 10);
  EXPECT_EQ(countFrom(QStringLiteral("99999999999")), std::nullopt);
  EXPECT_EQ(countFrom(QStringLiteral("x")), std::nullopt);
}

}  // namespace
}  // namespace mp
