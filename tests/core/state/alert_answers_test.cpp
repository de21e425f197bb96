// test-zones: UTC Europe/Berlin America/New_York
#include "core/habits/habits.h"
#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;

namespace {


// What the desktop was told.
struct HookLog {
  // Keys of the alerts whose toast was withdrawn, one entry per call, so a repeated withdrawal can
  // be counted.
  QStringList cancelled;
  QStringList gone;
  // Counts calls of the presenter's restore hook, which the tests expect once per answer, however
  // many alerts it clears.
  int restored = 0;

  // The callbacks capture this log by address, so it must stay where it is once installed. Install
  // it before the answer under test, or the calls are missed.
  void install(FakeDesktop& desktop) {
    // Takes the alert by value, so the coroutine owns its copy instead of referring to the
    // caller's.
    desktop.toasts.onWithdraw = [this](PlannedAlert a) -> QCoro::Task<> {
      cancelled.append(a.key);
      co_return;
    };
    desktop.alertPresenter.onGone = [this](const PlannedAlert& a) { gone.append(a.key); };
    desktop.alertPresenter.onRestore = [this]() -> QCoro::Task<> {
      ++restored;
      co_return;
    };
  }
};

// The alert listed as firing lists it, and recorded as fired as re-planning does.
ActiveAlertPtr raise(AppState& state, const PlannedAlert& planned) {
  internals(state).alertState().fired[planned.key] = now().ms();
  auto alert = std::make_shared<ActiveAlert>(ActiveAlert{.alert = planned, .profile = state.profile(planned.profileId)});
  // Newest first: the alert raised last stands at the front of the active list, which decides the
  // order in which dismissAll works through it.
  internals(state).active().prepend(alert);
  return alert;
}

// The alert of a reminder at `offset` minutes before its due time, as firing lists it.
ActiveAlertPtr raise(AppState& state, const Reminder& r, int offset = 0) {
  // An all-day reminder has no time of its own and counts as due at 9:00 local time. The reminder
  // must have a due date, as it is read without a check.
  const Time base = r.allDay ? Time::fromLocal(r.due->date(), QTime(9, 0)) : *r.due;
  PlannedAlert planned{
      .key = QStringLiteral("r:%1:%2:%3").arg(r.id).arg(base.ms()).arg(offset),
      .fireAt = base - minutes(offset),
      .kind = AlertKind::reminder,
      .refId = r.id,
      .title = r.title,
      .due = base,
      .offsetMinutes = offset,
  };
  return raise(state, planned);
}

// ─── Snooze ─────────────────────────────────────────────────────────────────

TEST(AlertAnswers, SnoozeKeepsACopyOrMovesAOneOffReminder) {
  // One snooze: the reminder, the offset of the alert that is answered, the length, and whether
  // the reminder itself moves or a copy is kept.
  struct Case {
    const char* name;
    Time now;
    Reminder reminder;
    int offset;
    Duration snooze;
    std::optional<Time> movedTo;  // none: a snoozed copy is kept
    const char* detail;
  };
  const RepeatRule daily{.freq = RepeatFreq::daily};
  // A one-off reminder moves when the snooze is at least 20 h and its due time has come; 19 h 59
  // min still keeps a copy. It moves to its own time on the target day, even if that is before the
  // target: due 8:00, snoozed at 9:00 for 24 h, gives 8:00 tomorrow. If that time is already
  // behind now, the target is used: 2:00 + 20 h = 22:00. Repeating reminders and early warnings of
  // something still ahead keep a copy.
  const Case cases[] = {
      {"due-time alert, 24 h", dayAt(0, 9), {.due = dayAt(0, 9)}, 0, hours(24), dayAt(1, 9), "moved to 17/12 9:00 AM"},
      {"due-time alert, 19 h 59 min", dayAt(0, 9), {.due = dayAt(0, 9)}, 0, hours(19) + minutes(59), std::nullopt,
       "until 4:59 AM"},
      {"due-time alert, exactly 20 h", dayAt(0, 9), {.due = dayAt(0, 9)}, 0, hours(20), dayAt(1, 9), "moved to 17/12 9:00 AM"},
      {"repeating, 24 h", dayAt(0, 9), {.due = dayAt(0, 9), .repeat = daily}, 0, hours(24), std::nullopt, "until 9:00 AM"},
      {"early warning of tomorrow, 24 h", dayAt(0, 9), {.due = dayAt(1, 10)}, 60, hours(24), std::nullopt, "until 9:00 AM"},
      {"early warning, already overdue", dayAt(0, 9), {.due = dayAt(0, 8)}, 60, hours(24), dayAt(1, 8), "moved to 17/12 8:00 AM"},
      {"own time already past on the target day", dayAt(0, 2), {.due = dayAt(0, 1)}, 0, hours(20), dayAt(0, 22),
       "moved to 16/12 10:00 PM"},
      {"all-day, 2 days", dayAt(0, 9), {.due = dayAt(0, 0), .allDay = true}, 0, hours(48), dayAt(2, 0), "moved to 18/12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f(c.now);
    AppState& state = loadUnseeded(f);
    HookLog hooks;
    hooks.install(f.desktop);
    Reminder r = c.reminder;
    // A title is needed: an alert with a blank one would leave no "cleared" entry, and one is
    // counted below.
    r.title = "Call the bank";
    const ReminderPtr held = hold(state, r);
    const ActiveAlertPtr alert = raise(state, *held, c.offset);
    const Time target = c.now + c.snooze;

    EXPECT_TRUE(state.snoozeAlert(alert, c.snooze));

    EXPECT_TRUE(state.active().isEmpty());
    const auto snoozedEntries = entriesOf(state, "snoozed");
    ASSERT_EQ(snoozedEntries.size(), 1);
    EXPECT_EQ(snoozedEntries[0]->detail, c.detail);
    EXPECT_EQ(snoozedEntries[0]->ref, held->id);
    EXPECT_EQ(entriesOf(state, "cleared").size(), 1);
    if (c.movedTo) {
      // A move changes the reminder itself, so neither a snooze mark nor a copy may remain, or it
      // would alert twice.
      EXPECT_EQ(held->due, c.movedTo);
      EXPECT_FALSE(held->snoozedUntil);
      EXPECT_TRUE(state.alertState().snoozed.isEmpty());
    } else {
      EXPECT_EQ(held->due, c.reminder.due);
      // With a copy the due time stays, and the reminder just carries the time until which it is
      // snoozed.
      EXPECT_EQ(held->snoozedUntil, target);
      ASSERT_EQ(state.alertState().snoozed.size(), 1);
      // The copy's key is the old key with "|z" and the new fire time in ms, so it differs from
      // the key already recorded as fired.
      EXPECT_EQ(state.alertState().snoozed[0].key, alert->alert.key + "|z" + QString::number(target.ms()));
      EXPECT_EQ(state.alertState().snoozed[0].fireAt, target);
      EXPECT_EQ(state.alertState().snoozed[0].offsetMinutes, c.offset);
    }
    EXPECT_EQ(hooks.restored, 1);
    ASSERT_EQ(state.habits->data().answers.size(), 1u);
    EXPECT_EQ(state.habits->data().answers[0].h, "snooze");
    // The length is recorded in whole minutes: 24 h is 1440.
    EXPECT_EQ(state.habits->data().answers[0].z, c.snooze / minutes(1));
  }
}

TEST(AlertAnswers, SnoozingASnoozedCopyReplacesItsSnoozeMark) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  // The key of an alert that was snoozed before. Its "|z" part has to be replaced, not followed by
  // a second one, so that the key does not grow with each snooze.
  const ActiveAlertPtr copy = raise(state, PlannedAlert{.key = "e:ev@1700000000000:15|z1700000900000",
                                                        .fireAt = f.time.now(),
                                                        .kind = AlertKind::event,
                                                        .refId = "ev",
                                                        .title = "Standup"});
  state.snoozeAlert(copy, minutes(10));
  ASSERT_EQ(state.alertState().snoozed.size(), 1);
  EXPECT_EQ(state.alertState().snoozed[0].key, "e:ev@1700000000000:15|z" + QString::number((f.time.now() + minutes(10)).ms()));
}

TEST(AlertAnswers, ASnoozeOfNoLengthIsRefused) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ReminderPtr r = hold(state, {.title = "Stretch", .due = dayAt(0, 9)});
  const ActiveAlertPtr alert = raise(state, *r);
  // Zero, a negative length and the largest possible value are refused alike, whether the alert is
  // given directly or by its key.
  for (const Duration d : {Duration(0), Duration(-minutes(10)), Duration::max()}) {
    EXPECT_FALSE(state.snoozeAlert(alert, d));
    EXPECT_FALSE(state.snoozeByKey(alert->alert.key, d));
  }
  EXPECT_EQ(state.active(), QList<ActiveAlertPtr>{alert});
  // A refusal must not use up the alert: it stays listed and unanswered, so a valid answer can
  // still follow.
  EXPECT_FALSE(alert->answered);
  EXPECT_TRUE(state.history().isEmpty());
  EXPECT_TRUE(state.alertState().snoozed.isEmpty());
}

// ─── Done and dismiss ───────────────────────────────────────────────────────

TEST(AlertAnswers, DoneCompletesWhatTheAlertWasAbout) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  HookLog hooks;
  hooks.install(f.desktop);
  const ReminderPtr task = hold(state, {.title = "Pay rent", .due = dayAt(0, 9)});
  const ReminderPtr med = hold(state, {.title = "Zinc", .due = dayAt(0, 9), .repeat = {.freq = RepeatFreq::daily},
                                       .kind = ItemKind::medication});
  const ActiveAlertPtr taskAlert = raise(state, *task);
  const ActiveAlertPtr medAlert = raise(state, *med);
  // The start time is part of the event's key. Done has to take "ev1@<start>" out of
  // "e:ev1@<start>:15", dropping the prefix and the offset.
  const Time start = Time::fromMs(1'781'600'000'000);
  const ActiveAlertPtr eventAlert = raise(
      state, PlannedAlert{.key = QStringLiteral("e:ev1@%1:15").arg(start.ms()), .fireAt = f.time.now(),
                          .kind = AlertKind::event, .refId = "ev1", .title = "Standup"});

  state.completeAlert(taskAlert);
  state.completeAlert(medAlert);
  state.completeAlert(eventAlert);

  EXPECT_TRUE(task->done);
  // A daily medication is not closed by Done: it moves on to the next day and leaves a "taken"
  // entry, while the one-off task is marked done.
  EXPECT_EQ(med->due, dayAt(1, 9));
  EXPECT_EQ(entriesOf(state, "taken").size(), 1);
  // Done is stored for this one occurrence of the event, not for the event as a whole.
  EXPECT_TRUE(state.alertState().doneOcc.contains(QStringLiteral("ev1@%1").arg(start.ms())));
  EXPECT_TRUE(state.active().isEmpty());
  EXPECT_EQ(entriesOf(state, "cleared").size(), 3);
  // The item's own operation withdrew the toasts already; the answer does it again.
  EXPECT_EQ(hooks.cancelled.count(taskAlert->alert.key), 2);
  const auto& answers = state.habits->data().answers;
  ASSERT_EQ(answers.size(), 3u);
  for (const AlertAnswer& a : answers) EXPECT_EQ(a.h, "done");
  EXPECT_EQ(answers[0].w, "reminder");
  EXPECT_EQ(answers[2].w, "event");
}

TEST(AlertAnswers, DoneOnAReminderThatIsGoneOnlyDismisses) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  // No reminder with this id exists, so there is nothing to complete; the alert must still leave
  // the list, with one history entry.
  const ActiveAlertPtr alert = raise(state, PlannedAlert{.key = "r:gone:1:0", .fireAt = f.time.now(), .refId = "gone",
                                                         .title = "Gone"});
  state.completeAlert(alert);
  EXPECT_TRUE(state.active().isEmpty());
  EXPECT_EQ(state.history().size(), 1);
  EXPECT_EQ(state.history()[0]->kind, "cleared");
}

TEST(AlertAnswers, DismissAllWritesOneClearedEntryPerAlert) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  HookLog hooks;
  hooks.install(f.desktop);
  // The mail and the briefing have the same AlertKind; only the key and the reference tell them
  // apart. Their answers must still be recorded as "email" and "briefing".
  const ActiveAlertPtr mail =
      raise(state, PlannedAlert{.key = "i:mail:a1:0", .fireAt = f.time.now(), .kind = AlertKind::briefing,
                                .refId = "mail:a1", .title = "New mail"});
  const ActiveAlertPtr briefing = raise(state, PlannedAlert{.key = "b:1781560800000", .fireAt = f.time.now(),
                                                            .kind = AlertKind::briefing, .refId = "briefing",
                                                            .title = "Your day"});
  const ReminderPtr r = hold(state, {.title = "Stretch", .due = dayAt(0, 9)});
  const ActiveAlertPtr reminder = raise(state, *r);
  // Reset after the set-up, so that just the notifications of dismissAll are counted.
  f.notifications = 0;

  state.dismissAll();

  EXPECT_TRUE(state.active().isEmpty());
  const auto cleared = entriesOf(state, "cleared");
  ASSERT_EQ(cleared.size(), 3);
  QStringList refs;
  for (const HistoryEntryPtr& e : cleared) refs.append(*e->ref);
  // The history lists the newest entry first and the active list the alert raised last. Clearing
  // from the front of that list writes the reminder first and the mail last, so the mail comes out
  // on top.
  EXPECT_EQ(refs, (QStringList{mail->alert.key, briefing->alert.key, reminder->alert.key}));
  EXPECT_EQ(hooks.cancelled.size(), 3);
  EXPECT_EQ(hooks.gone.size(), 3);
  // The restore and the notification come once for the whole batch, not once per alert.
  EXPECT_EQ(hooks.restored, 1);
  EXPECT_EQ(f.notifications, 1);
  const auto& answers = state.habits->data().answers;
  ASSERT_EQ(answers.size(), 3u);
  QStringList what;
  for (const AlertAnswer& a : answers) {
    EXPECT_EQ(a.h, "clearAll");
    what.append(a.w);
  }
  // Sorted, as the order in which the answers are recorded is not part of the check.
  what.sort();
  EXPECT_EQ(what, (QStringList{"briefing", "email", "reminder"}));
}

TEST(AlertAnswers, AnAnswerIsRecordedOnceAndTestAlertsNever) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ActiveAlertPtr test = raise(state, PlannedAlert{.key = "t:1:0", .fireAt = f.time.now(), .refId = "test",
                                                        .title = "Test: Standard"});
  const ActiveAlertPtr blank = raise(state, PlannedAlert{.key = "i:x:0", .fireAt = f.time.now(),
                                                         .kind = AlertKind::briefing, .refId = "x", .title = "  "});
  state.dismissAlert(test);
  // Records the answer directly first, so the dismissal that follows meets an alert already
  // answered and must not add a second record.
  internals(state).answered(*blank, "dismiss");
  state.dismissAlert(blank);
  ASSERT_EQ(state.habits->data().answers.size(), 1u);
  // The key "i:x:0" names no source that is told apart, so the answer is filed under "other".
  EXPECT_EQ(state.habits->data().answers[0].w, "other");
  // A blank title leaves no "cleared" entry.
  EXPECT_EQ(entriesOf(state, "cleared").size(), 1);
}

TEST(AlertAnswers, ClearingByReferenceAndForAnItem) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  HookLog hooks;
  hooks.install(f.desktop);
  const ActiveAlertPtr phone = raise(state, PlannedAlert{.key = "i:phone:n1:0", .fireAt = f.time.now(),
                                                         .kind = AlertKind::briefing, .refId = "n1", .title = "Ann"});
  const ReminderPtr r = hold(state, {.title = "Stretch", .due = dayAt(0, 9)});
  raise(state, *r);
  // A snoozed copy of the same reminder, put in by hand, to show that clearing for an item also
  // reaches copies that have not fired yet.
  internals(state).alertState().snoozed.append(PlannedAlert{.key = "r:x:1:0|z2", .fireAt = dayAt(1, 9), .refId = r->id, .title = "Stretch"});

  // Matches by reference, so the reminder's alert stays. This way of clearing counts as an answer:
  // it writes history and a habit record.
  state.clearAlertRef("n1");
  EXPECT_EQ(state.active().size(), 1);
  EXPECT_EQ(entriesOf(state, "cleared").size(), 1);
  EXPECT_EQ(state.habits->data().answers[0].w, "phone");

  f.notifications = 0;
  // Clearing for an item is silent: the counts of history entries and answers stay at one, and no
  // notification is sent.
  internals(state).clearAlertsFor(r->id);
  EXPECT_TRUE(state.active().isEmpty());
  EXPECT_TRUE(state.alertState().snoozed.isEmpty());
  EXPECT_EQ(entriesOf(state, "cleared").size(), 1);
  EXPECT_EQ(state.habits->data().answers.size(), 1u);
  EXPECT_EQ(f.notifications, 0);
  EXPECT_EQ(hooks.cancelled.size(), 2);
}

// ─── By key and from other devices ──────────────────────────────────────────

TEST(AlertAnswers, AnswersByKey) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ReminderPtr r = hold(state, {.title = "Stretch", .due = dayAt(0, 9)});
  const ActiveAlertPtr alert = raise(state, *r);
  // An unknown key gives false and leaves the listed alert alone.
  EXPECT_FALSE(state.completeByKey("r:nothing:1:0"));
  EXPECT_FALSE(state.snoozeByKey("r:nothing:1:0", minutes(10)));
  EXPECT_EQ(state.active().size(), 1);

  EXPECT_TRUE(state.snoozeByKey(alert->alert.key, minutes(10)));
  ASSERT_EQ(state.alertState().snoozed.size(), 1);
  const QString copyKey = state.alertState().snoozed[0].key;
  EXPECT_TRUE(state.active().isEmpty());

  // A snoozed copy not yet fired is answered from the snoozed list.
  EXPECT_TRUE(state.completeByKey(copyKey));
  // Marking the copy as fired keeps it from going off later, although it was answered ahead of its
  // time.
  EXPECT_TRUE(state.alertState().fired.contains(copyKey));
  EXPECT_TRUE(r->done);
  EXPECT_TRUE(state.active().isEmpty());

  // An alert planned for later today, answered from its toast before it fires.
  const ReminderPtr later = hold(state, {.title = "Lunch", .due = dayAt(0, 12), .offsets = QList<int>{0}});
  // Never raised, so it is in neither the active nor the snoozed list. The key is built as raise()
  // builds it, from the id, the due time and the offset, and has to be found among the planned
  // alerts.
  const QString laterKey = QStringLiteral("r:%1:%2:0").arg(later->id).arg(dayAt(0, 12).ms());
  EXPECT_TRUE(state.completeByKey(laterKey));
  EXPECT_TRUE(later->done);
  EXPECT_TRUE(state.alertState().fired.contains(laterKey));
  EXPECT_EQ(entriesOf(state, "cleared").first()->ref, laterKey);
  // One entry each for the snooze, the completed copy and the lunch; a snooze clears its alert
  // too.
  EXPECT_EQ(entriesOf(state, "cleared").size(), 3);
}

TEST(AlertAnswers, AClearedEntryFromAnotherDeviceClearsTheSameAlertHere) {
  // The same id and due time on both devices give the same alert key, which is what lets an entry
  // from one clear the alert on the other.
  const Reminder shared{.id = "r1", .title = "Call the bank", .due = dayAt(0, 9)};

  StateFixture other;
  AppState& there = loadUnseeded(other);
  hold(there, shared);
  there.dismissAlert(raise(there, shared));
  const auto cleared = entriesOf(there, "cleared");
  ASSERT_EQ(cleared.size(), 1);

  StateFixture f;
  AppState& here = loadUnseeded(f);
  HookLog hooks;
  hooks.install(f.desktop);
  hold(here, shared);
  const ActiveAlertPtr alert = raise(here, shared);
  // Moves the clock off the time at which raise() recorded the alert as fired, so the check below
  // proves that clearing writes the time anew.
  f.time.advance(minutes(1));
  f.notifications = 0;

  // The entry's ref is the alert key, and nothing else is passed over from the other device.
  internals(here).clearedElsewhere(*cleared[0]->ref);

  EXPECT_TRUE(here.active().isEmpty());
  EXPECT_EQ(here.alertState().fired.at(alert->alert.key), f.time.now().ms());
  EXPECT_EQ(hooks.cancelled, QStringList{alert->alert.key});
  EXPECT_EQ(hooks.gone, QStringList{alert->alert.key});
  EXPECT_EQ(hooks.restored, 1);
  // Not shared back, not learned from, and sync notifies after its batch.
  EXPECT_TRUE(here.history().isEmpty());
  EXPECT_TRUE(here.habits->data().answers.empty());
  EXPECT_EQ(f.notifications, 0);

  // A key unknown here is still recorded, so it never fires on this device.
  internals(here).clearedElsewhere("r:elsewhere:1:0");
  EXPECT_TRUE(here.alertState().fired.contains("r:elsewhere:1:0"));
}

}  // namespace
