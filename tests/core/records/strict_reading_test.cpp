// A value of the wrong JSON type fails the whole record; absent keys, nulls and
// unknown enumeration names never do.
#include "core/records/alert_profile.h"
#include "core/records/calendar_event.h"
#include "core/records/calendar_source.h"
#include "core/records/note.h"
#include "core/records/reminder.h"
#include "core/records/reminder_list.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mp;

namespace {

using Reader = std::function<void(const Json&)>;

// Wraps a record type's fromJson in one common function type, so that a single table can hold
// cases for different records. The record read is thrown away: only whether the read throws
// matters here.
template <class R>
Reader readerOf() {
  return [](const Json& j) { R::fromJson(j); };
}

// One row of a table: `read` is run on the parsed `json`, while `record` is there to name the type
// in a failure message.
struct Case {
  const char* record;
  Reader read;
  const char* json;
};

}  // namespace

// Wrong types are tried at the top level, in plain fields, inside lists and inside nested records,
// because an error deep down must fail the outer record too and not just drop the bad part.
TEST(StrictReading, WrongJsonTypesFailTheRecord) {
  const Reader reminder = readerOf<Reminder>(), list = readerOf<ReminderList>(), profile = readerOf<AlertProfile>(),
               source = readerOf<CalendarSource>(), event = readerOf<CalendarEvent>(), note = readerOf<Note>(),
               step = readerOf<SubTask>(), stroke = readerOf<Stroke>(), rule = readerOf<RepeatRule>();
  // Some rows have the right JSON type but an unusable value. A due of 1.5 is no whole number, and
  // 9000000000000000 is whole but beyond the last date of 8640000000000000 ms. Numbers do not pass
  // for booleans, so "done":1 fails, and neither do strings that hold digits pass for numbers.
  const Case cases[] = {
      {"reminder", reminder, R"([])"},
      {"reminder", reminder, R"({"id":7})"},
      {"reminder", reminder, R"({"title":5})"},
      {"reminder", reminder, R"({"allDay":"yes"})"},
      {"reminder", reminder, R"({"done":1})"},
      {"reminder", reminder, R"({"due":"2024-01-01"})"},
      {"reminder", reminder, R"({"due":1.5})"},
      {"reminder", reminder, R"({"due":9000000000000000})"},
      {"reminder", reminder, R"({"color":"red"})"},
      {"reminder", reminder, R"({"tags":"home"})"},
      {"reminder", reminder, R"({"tags":["home",1]})"},
      {"reminder", reminder, R"({"subtasks":["step"]})"},
      {"reminder", reminder, R"({"subtasks":{}})"},
      {"reminder", reminder, R"({"repeat":"weekly"})"},
      {"reminder", reminder, R"({"repeat":{"weekdays":["1"]}})"},
      {"reminder", reminder, R"({"repeat":{"interval":1.5}})"},
      {"reminder", reminder, R"({"repeat":{"count":"3"}})"},
      {"reminder", reminder, R"({"offsets":[1440,"0"]})"},
      {"reminder", reminder, R"({"offsets":[0.5]})"},
      {"reminder", reminder, R"({"offsets":0})"},
      {"reminder", reminder, R"({"profileId":3})"},
      {"reminder", reminder, R"({"occurrence":"3"})"},
      {"reminder", reminder, R"({"meta":"x"})"},
      {"step", step, R"({"done":"true"})"},
      {"step", step, R"({"text":false})"},
      {"rule", rule, R"([1])"},
      {"list", list, R"({"name":1})"},
      {"list", list, R"({"color":1.5})"},
      {"list", list, R"({"icon":[]})"},
      {"profile", profile, R"({"volume":"loud"})"},
      {"profile", profile, R"({"ringSeconds":1.5})"},
      {"profile", profile, R"({"builtIn":1})"},
      {"profile", profile, R"({"sound":{}})"},
      {"source", source, R"({"refreshMinutes":"30"})"},
      {"source", source, R"({"lastError":false})"},
      {"source", source, R"({"lastSync":"today"})"},
      {"event", event, R"({"ex":[1.5]})"},
      {"event", event, R"({"ex":{}})"},
      {"event", event, R"({"start":"x"})"},
      {"event", event, R"({"repeat":[]})"},
      {"note", note, R"({"checklist":["milk"]})"},
      {"note", note, R"({"strokes":[[1,2]]})"},
      {"note", note, R"({"archived":"no"})"},
      {"stroke", stroke, R"({"p":[1,"2"]})"},
      {"stroke", stroke, R"({"p":[1,null]})"},
      {"stroke", stroke, R"({"w":"thick"})"},
  };
  // The exact exception type matters: code that reads stored records catches JsonFormatError, and
  // another type would get past it.
  for (const Case& c : cases)
    EXPECT_THROW(c.read(parseJson(std::string(c.json))), JsonFormatError) << c.record << " " << c.json;
}

// The counterpart of the test above, marking how lenient reading must stay. Old or foreign data
// may carry nulls, extra keys and reals without a fraction.
TEST(StrictReading, NullsUnknownKeysAndWholeRealsAreAccepted) {
  const Reader reminder = readerOf<Reminder>(), profile = readerOf<AlertProfile>(),
               source = readerOf<CalendarSource>(), event = readerOf<CalendarEvent>(), note = readerOf<Note>();
  // A real passes where its value is whole, so 2.0 is read for an occurrence while 1.5 would fail.
  // Null is accepted for a stroke's whole point list, though not for a single point in it.
  const Case cases[] = {
      {"reminder", reminder, R"({"title":null,"tags":null,"subtasks":null,"meta":null,"extra":{"a":1}})"},
      {"reminder", reminder, R"({"due":1700000000000.0,"occurrence":2.0,"offsets":[0.0],"priority":"nope"})"},
      {"reminder", reminder, R"({"color":-16777216})"},
      {"profile", profile, R"({"volume":null,"intensity":5,"maxNags":3.0})"},
      {"source", source, R"({"kind":null,"lastSync":null,"lastError":null})"},
      {"event", event, R"({"ex":null,"repeat":null,"start":null})"},
      {"note", note, R"({"checklist":null,"strokes":[{"p":null,"c":null,"w":null}]})"},
  };
  for (const Case& c : cases) EXPECT_NO_THROW(c.read(parseJson(std::string(c.json)))) << c.record << " " << c.json;
  // Not throwing says nothing about the value, so it is checked here. A negative colour is taken
  // as a signed 32-bit number: 4294967296 - 16777216 = 4278190080, which is 0xff000000.
  EXPECT_EQ(Reminder::fromJson(parseJson(std::string(R"({"color":-16777216})"))).color, 0xff000000u);
}
