// test-zones: UTC Europe/Berlin
#include "core/assistant/apply_ai_action.h"

#include "core/ai/ai_exception.h"
#include "core/settings/user_only_settings.h"
#include "core/shopping/shopping.h"
#include "support/qstring_printer.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;

namespace {

// Goes through the JSON reader, so these tests also cover how fields reach the action.
AiAction action(const char* json) { return AiAction::fromJson(parseJson(std::string(json))); }

// Holds a state loaded from prepared documents, with a clock that starts at a chosen time. Derived
// fixtures change only that start, for cases that depend on the weekday or on a clock change.
class ApplyAiActionTest : public ::testing::Test {
 protected:
  // Day 0 is Wednesday 16 December 2026, so dayAt(2, 9) is the 18th at 09:00.
  explicit ApplyAiActionTest(Time start = dayAt(0, 9)) : f(start) {}
  void SetUp() override {
    // A linked calendar with one event, as an earlier run left it.
    f.putDocument("sources", Json::array({CalendarSource{.id = "local", .name = "Local", .kind = CalendarKind::local}.toJson(),
                                          CalendarSource{.id = "g1", .name = "Work", .url = "https://x/c.ics"}.toJson()}));
    // This event belongs to the linked source g1, which is what the refusal to delete it depends
    // on.
    f.putDocument("events", Json::array({CalendarEvent{.id = "ev-linked", .sourceId = "g1", .title = "Standup",
                                                       .start = dayAt(1, 9), .end = dayAt(1, 10)}
                                             .toJson()}));
    // Loading comes last because the documents have to be in place before the state reads them.
    state = &loadUnseeded(f);
  }
  QString apply(const char* json) { return applyAiAction(*state, action(json)); }
  // Returns the sentence of the refusal, or a marker text when the action went through, so that a
  // missing refusal shows up as a plain string mismatch. Other exception types are not caught and
  // fail the test.
  QString refusal(const char* json) {
    try {
      apply(json);
    } catch (const AiException& e) {
      return e.sentence();
    }
    return "(no refusal)";
  }
  // Only right for actions that append a reminder: after a note or an event, the last reminder
  // would be an older one.
  ReminderPtr added(const char* json) {
    apply(json);
    return state->reminders().last();
  }
  // Searches deleted reminders too, since a deleted one stays in the list with its flag set.
  // Returns null for an unknown id, and the callers dereference the result without checking.
  ReminderPtr reminderWithId(const QString& id) {
    for (const auto& r : state->reminders())
      if (r->id == id) return r;
    return nullptr;
  }

  StateFixture f;
  // Null until SetUp has run; not deleted here.
  AppState* state = nullptr;
};

TEST_F(ApplyAiActionTest, AddsEachKindOfItem) {
  EXPECT_EQ(apply(R"({"type":"note","title":"Ideas","notes":"body","pinned":true})"), "Note added");
  EXPECT_EQ(state->notes().last()->title, "Ideas");
  EXPECT_TRUE(state->notes().last()->pinned);

  EXPECT_EQ(apply(R"({"type":"event","title":"Dentist","due":"2026-12-18T14:00","location":"Main St"})"),
            "Added to your calendar");
  const auto dentist = state->events().last();
  // The action names no calendar, so the event goes to the local one and not to the linked one.
  EXPECT_EQ(dentist->sourceId, "local");
  // Without an end the event lasts one hour: 14:00 to 15:00.
  EXPECT_EQ(dentist->end, dayAt(2, 15));
  EXPECT_EQ(dentist->location, "Main St");
  // 20 December is day 4, so the next midnight is the start of day 5.
  apply(R"({"type":"event","title":"Trip","due":"2026-12-20","allDay":true})");
  EXPECT_EQ(state->events().last()->end, dayAt(5, 0)) << "an all-day event ends at the next midnight";
  // The end at 13:00 is before the start at 14:00, so the one-hour default is used instead.
  apply(R"({"type":"event","title":"Call","due":"2026-12-18T14:00","end":"2026-12-18T13:00"})");
  EXPECT_EQ(state->events().last()->end, dayAt(2, 15)) << "an end before the start is not taken";

  // No type is given, so this is read as a reminder; kind then decides what sort of reminder and
  // which list it goes to.
  const auto task = added(R"({"title":"Pay rent","due":"2026-12-18T09:00","steps":["a","b"],"meta":{"x":"1"},
                              "kind":"bill","repeat":"monthly"})");
  EXPECT_EQ(task->kind, ItemKind::bill);
  EXPECT_EQ(task->listId, ItemKindX::defaultList(ItemKind::bill));
  EXPECT_EQ(task->due, dayAt(2, 9));
  EXPECT_EQ(task->repeat.freq, RepeatFreq::monthly);
  ASSERT_EQ(task->subtasks.size(), 2);
  // Steps are ticked one by one later, so two made by the same action need different ids.
  EXPECT_NE(task->subtasks[0].id, task->subtasks[1].id);
  EXPECT_EQ(task->meta.value(u"x"), "1");
  EXPECT_EQ(task->profileId, std::nullopt);
  // An unknown kind falls back to a task instead of being refused.
  EXPECT_EQ(added(R"({"title":"Odd","kind":"gadget"})")->kind, ItemKind::task);
  EXPECT_EQ(apply(R"({"title":"Plain"})"), "Added");
  EXPECT_EQ(state->reminders().last()->due, std::nullopt);
}

TEST_F(ApplyAiActionTest, RoutinesAndMedicationsGetTheirFirstDueTime) {
  // Wednesday 09:00.
  auto routine = added(R"({"title":"Stretch","kind":"routine"})");
  // The search for a first day starts with today and does not skip a time already gone: it is
  // 09:00 and the routine is due at 07:00.
  EXPECT_EQ(routine->due, dayAt(0, 7)) << "today at 07:00, though past";
  EXPECT_EQ(routine->repeat.freq, RepeatFreq::daily);
  // For a medication a time already past is skipped: 08:00 today is gone at 09:00, so the first
  // dose is tomorrow.
  auto medication = added(R"({"title":"Vitamin D","kind":"medication"})");
  EXPECT_EQ(medication->due, dayAt(1, 8)) << "tomorrow at 08:00";
  EXPECT_EQ(medication->profileId, std::optional<QString>("p_loud"));
  // The medication refers to itself by its own id, so the id has to exist before meta is filled.
  EXPECT_EQ(medication->meta.value(u"med"), medication->id);
  // From Wednesday, day 0, the first Saturday is day 3.
  EXPECT_EQ(added(R"({"title":"Sat","kind":"routine","repeat":"weekly:sat"})")->due, dayAt(3, 7));
  EXPECT_EQ(added(R"({"title":"Weekly","kind":"medication","repeat":"weekly:xyz"})")->due, dayAt(1, 8))
      << "no recognisable day fits every day";
  EXPECT_EQ(apply(R"({"title":"R","kind":"routine"})"), "Routine added");
  EXPECT_EQ(apply(R"({"title":"M","kind":"medication"})"), "Medication added");
}

class ApplyOnASaturday : public ApplyAiActionTest {
 protected:
  // Day 3 is Saturday 19 December 2026.
  ApplyOnASaturday() : ApplyAiActionTest(dayAt(3, 9)) {}
};

TEST_F(ApplyOnASaturday, WeekdayRoutinesStartOnMonday) {
  // Saturday and Sunday do not fit the weekdays rule, so the first match is day 5, Monday the
  // 21st, at 07:00.
  EXPECT_EQ(added(R"({"title":"Commute","kind":"routine","repeat":"weekdays"})")->due, dayAt(5, 7));
}

class ApplyBeforeTheSpringChange : public ApplyAiActionTest {
 protected:
  // Saturday 28 March 2026; Europe/Berlin moves to summer time that night.
  ApplyBeforeTheSpringChange() : ApplyAiActionTest(Time::fromLocal(2026, 3, 28, 9, 0)) {}
};

// In Berlin this night is an hour short, so 24 hours after Saturday 08:00 is Sunday 09:00. The
// dose has to be placed by calendar day and clock time, which gives 08:00 in both zones.
TEST_F(ApplyBeforeTheSpringChange, ADailyDoseKeepsItsClockTime) {
  const auto dose = added(R"({"title":"Pill","kind":"medication"})");
  // Stops here when there is no due time, since the next lines dereference it.
  ASSERT_TRUE(dose->due);
  EXPECT_EQ(dose->due->date(), QDate(2026, 3, 29));
  EXPECT_EQ(dose->due->timeOfDay(), QTime(8, 0));
}

TEST_F(ApplyAiActionTest, ChangesExistingItems) {
  const auto r = added(R"({"title":"Report","due":"2026-12-18T09:00","notes":"draft","steps":["Write","Send"]})");
  const QString id = r->id;
  // Puts the reminder's id in place of %1 before the JSON is parsed.
  auto act = [&](QString json) { return applyAiAction(*state, AiAction::fromJson(parseJson(toUtf8(json.arg(id))))); };

  // "send" matches the existing "Send" whatever the case, and only "Print" is new: 2 steps + 1 =
  // 3.
  EXPECT_EQ(act(R"({"type":"update","id":"%1","title":"Final report","steps":["send","Print"]})"), "Changed");
  EXPECT_EQ(reminderWithId(id)->title, "Final report");
  EXPECT_EQ(reminderWithId(id)->notes, "draft") << "notes left out are kept";
  EXPECT_EQ(reminderWithId(id)->subtasks.size(), 3) << "a known step is not added twice";
  // An empty string that is present clears the notes, whereas the update above left the key out
  // and kept them.
  act(R"({"type":"update","id":"%1","notes":""})");
  EXPECT_EQ(reminderWithId(id)->notes, "");
  EXPECT_EQ(reminderWithId(id)->due, dayAt(2, 9)) << "due left out is kept";
  // A blank due sets clearDue, which removes the date.
  act(R"({"type":"update","id":"%1","due":""})");
  EXPECT_EQ(reminderWithId(id)->due, std::nullopt);

  EXPECT_EQ(act(R"({"type":"step","id":"%1","title":""})"), "Step ticked");
  EXPECT_TRUE(reminderWithId(id)->subtasks[0].done) << "an empty title ticks the first open step";
  // Part of a name is enough and case does not matter: "PRI" finds "Print", the third step.
  EXPECT_EQ(act(R"({"type":"step","id":"%1","title":"PRI"})"), "Step ticked");
  EXPECT_TRUE(reminderWithId(id)->subtasks[2].done);
  EXPECT_EQ(act(R"({"type":"done","id":"%1"})"), "Marked done");
  EXPECT_TRUE(reminderWithId(id)->done);
  EXPECT_EQ(act(R"({"type":"undone","id":"%1"})"), "Marked not done");
  EXPECT_EQ(act(R"({"type":"delete","id":"%1"})"), "Deleted");
  // Deleting a reminder only marks it; the record stays in the list.
  EXPECT_TRUE(reminderWithId(id)->deleted);
  try {
    // The item still exists but is marked deleted, and actions look past such items.
    act(R"({"type":"done","id":"%1"})");
    ADD_FAILURE() << "an item in the bin is not found";
  } catch (const AiException& e) {
    EXPECT_EQ(e.sentence(), "Couldn't find that item. It may have been changed or deleted.");
  }
}

TEST_F(ApplyAiActionTest, ChangesNotesAndLocalEvents) {
  apply(R"({"type":"note","title":"N","notes":"keep"})");
  const QString noteId = state->notes().last()->id;
  apply(R"({"type":"event","title":"Lunch","due":"2026-12-18T12:00","end":"2026-12-18T13:30"})");
  const QString eventId = state->events().last()->id;
  auto act = [&](QString json, const QString& id) {
    return applyAiAction(*state, AiAction::fromJson(parseJson(toUtf8(json.arg(id)))));
  };
  // Only pinned is given, so the body, filled from notes when the note was made, has to survive.
  act(R"({"type":"update","id":"%1","pinned":true})", noteId);
  EXPECT_TRUE(state->notes().last()->pinned);
  EXPECT_EQ(state->notes().last()->body, "keep");
  // Only the start is given. Lunch ran from 12:00 to 13:30, so moving it to the 19th at 12:00
  // moves its end to 13:30 that day.
  act(R"({"type":"update","id":"%1","due":"2026-12-19T12:00","location":"Cafe"})", eventId);
  EXPECT_EQ(state->events().last()->start, dayAt(3, 12));
  EXPECT_EQ(state->events().last()->end, dayAt(3, 13, 30)) << "the old length is kept";
  EXPECT_EQ(state->events().last()->location, "Cafe");
  // An end alone replaces the end, this time without keeping the length.
  act(R"({"type":"update","id":"%1","end":"2026-12-19T15:00"})", eventId);
  EXPECT_EQ(state->events().last()->end, dayAt(3, 15));
  EXPECT_EQ(act(R"({"type":"delete","id":"%1"})", eventId), "Deleted");
  // Unlike a reminder, the event leaves no marked record behind.
  for (const auto& e : state->events()) EXPECT_NE(e->id, eventId) << "a local event is removed for good";
}

TEST_F(ApplyAiActionTest, RefusesWithItsSentences) {
  const auto r = added(R"({"title":"Tidy","steps":["Desk"]})");
  apply(R"({"type":"note","title":"N"})");
  const QString noteId = state->notes().last()->id;
  // In these texts %1 stands for the note's id and %2 for the reminder's. The item is looked up
  // before the type is judged: the unknown type "dnoe" with an unknown id reports a missing item,
  // while "archive" with a real id reports an unsupported action.
  const std::pair<QString, QString> cases[] = {
      {R"({"type":"event","title":"Party"})", "No time was given for \"Party\"."},
      {R"({"type":"shop"})", "Nothing to add to the shopping list."},
      {R"({"type":"shopTick","title":"caviar"})", "That isn't on your shopping list."},
      {R"({"type":"shopRemove","items":["caviar"]})", "That isn't on your shopping list."},
      {R"({"type":"update","id":"nope"})", "Couldn't find that item. It may have been changed or deleted."},
      {R"({"type":"dnoe","id":"nope"})", "Couldn't find that item. It may have been changed or deleted."},
      {R"({"type":"delete","id":"ev-linked"})", "\"Standup\" comes from a linked calendar: change it there."},
      {R"({"type":"done","id":"%1"})", "Only reminders and projects can be marked done."},
      {R"({"type":"step","id":"%1","title":"x"})", "Only reminders and projects have steps."},
      {R"({"type":"step","id":"%2","title":"Window"})", "\"Tidy\" has no step \"Window\"."},
      {R"({"type":"archive","id":"%2"})", "Pindle suggested something it can't do here (\"archive\")."},
      {R"({"type":"setting","key":"noSuchKey","value":1})", "Couldn't set \"noSuchKey\" to 1."},
      {R"({"type":"setting","key":"use24h","value":[1]})", "Couldn't set \"use24h\" to [1]."},
  };
  for (const auto& [json, sentence] : cases) {
    // Works on a copy because the table is const. Texts without a placeholder pass through
    // unchanged.
    const QString text = QString(json).replace("%1", noteId).replace("%2", r->id);
    EXPECT_EQ(refusal(toUtf8(text).c_str()), sentence) << json.toStdString();
  }
  // Runs over the list itself, so a key added there is covered without touching this test.
  for (const auto key : kUserOnlySettings) {
    const std::string json = R"({"type":"setting","key":")" + std::string(key) + R"(","value":true})";
    EXPECT_EQ(refusal(json.c_str()), "That setting can only be changed by you, in Settings.") << key;
  }
}

TEST_F(ApplyAiActionTest, SettingsShoppingAndAlerts) {
  EXPECT_EQ(apply(R"({"type":"setting","key":"use24h","value":true})"), "Setting changed");
  EXPECT_TRUE(state->settings().use24h);

  EXPECT_EQ(apply(R"({"type":"shop","title":"milk"})"), "On your shopping list");
  // A comma inside one entry separates things, so "eggs, bread" and "jam" make 3. The milk added
  // before is not counted.
  EXPECT_EQ(apply(R"({"type":"shop","items":["eggs, bread","jam"]})"), "3 things on your shopping list");
  // One match is enough for success, and case is ignored. Had none of the names been found, the
  // action would be refused, as the caviar cases above show.
  EXPECT_EQ(apply(R"({"type":"shopTick","items":["Eggs","caviar"]})"), "Ticked off") << "names found are ticked";
  EXPECT_TRUE(state->shopping->find("eggs")->done);
  EXPECT_EQ(apply(R"({"type":"shopRemove","title":"jam"})"), "Taken off the list");
  EXPECT_EQ(state->shopping->find("jam"), nullptr);

  // Having nothing to dismiss is not an error, and the wording changes between 0 alerts and 1
  // alert.
  EXPECT_EQ(apply(R"({"type":"dismissAlerts"})"), "0 alerts dismissed");
  state->fireInfo("x", "One", {});
  EXPECT_EQ(apply(R"({"type":"dismissAlerts"})"), "1 alert dismissed");
  EXPECT_TRUE(state->active().isEmpty());
}

}  // namespace
