// Reminders, notes and events read straight from their stored text are the
// records fromJson reads, or nothing, leaving the text to fromJson.
#include "core/json/json_read.h"
#include "core/records/calendar_event.h"
#include "core/records/note.h"
#include "core/records/reminder.h"
#include "support/fake_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace mp;

namespace {

// What fromJson gives for the text, as stored lists read it: nullopt when the
// text is not an object or the record does not read.
template <class R>
std::optional<R> readByTree(const std::string& text) {
  const Json element = parseJson(text);
  if (!element.is_object()) return std::nullopt;
  try {
    return R::fromJson(element);
  } catch (const JsonFormatError&) {
    return std::nullopt;
  }
}

// Whenever the text reader gives a record, fromJson gives the same one, and
// both are written back alike (sync digests the written text).
template <class R>
void expectSameAsTheTree(const std::string& text) {
  const std::optional<R> direct = R::fromPlainText(text);
  if (!direct) return;
  const std::optional<R> tree = readByTree<R>(text);
  ASSERT_TRUE(tree) << text;
  EXPECT_EQ(*direct, *tree) << text;
  EXPECT_EQ(dumpCompact(direct->toJson()), dumpCompact(tree->toJson())) << text;
}

// Every text one byte away from `base` (each byte replaced by every other, or
// dropped) reads the same both ways, or is left to fromJson.
template <class R>
void expectNoDamageDiffers(const std::string& base) {
  ASSERT_TRUE(R::fromPlainText(base)) << base;
  for (std::size_t at = 0; at < base.size(); ++at) {
    std::string dropped = base;
    dropped.erase(at, 1);
    expectSameAsTheTree<R>(dropped);
    for (int byte = 0; byte < 256; ++byte) {
      std::string changed = base;
      changed[at] = static_cast<char>(byte);
      expectSameAsTheTree<R>(changed);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

struct PlainCase {
  std::string text;
  bool direct;
};

template <class R>
void expectCases(std::initializer_list<PlainCase> cases) {
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(R::fromPlainText(c.text).has_value(), c.direct);
    expectSameAsTheTree<R>(c.text);
  }
}

// As the long-used folder stores them.
const std::string kStoredReminder =
    R"({"id":"r1","title":"Reminder number 4","notes":"","due":1790000240000,"allDay":false,"listId":"work",)"
    R"("priority":"medium","color":null,"tags":["home"],"subtasks":[{"id":"s1","text":"first step","done":false},)"
    R"({"id":"s2","text":"second","done":true}],"repeat":{"freq":"weekly","interval":1,"weekdays":[1,3],)"
    R"("until":null,"count":null},"offsets":[1440,0],"profileId":null,"done":false,"completedAt":null,)"
    R"("createdAt":1790000000000,"updatedAt":1790000000001,"snoozedUntil":null,"pinned":false,"deleted":false,)"
    R"("occurrence":0,"kind":"medication","meta":{"med":"m1","dose":"1 tablet"}})";
const std::string kStoredNote =
    R"({"id":"n1","title":"Note 1","body":"A paragraph of text.","checklist":[{"id":"c1","text":"Buy stamps",)"
    R"("done":false},{"id":"c2","text":"Post the letter","done":true}],"strokes":[],"color":null,"pinned":false,)"
    R"("folder":"All notes","tags":["ideas"],"archived":false,"deleted":false,"createdAt":1790000000000,)"
    R"("updatedAt":1790000000000})";
const std::string kStoredEvent =
    R"({"id":"e1","sourceId":"work-cal","ex":[],"title":"Meeting 1","start":1790003600000,"end":1790007200000,)"
    R"("allDay":false,"location":"Room 4","description":"Weekly sync about the plan.","repeat":{"freq":"none",)"
    R"("interval":1,"weekdays":[],"until":null,"count":null},"deleted":false,"updatedAt":1790000000000})";

class RecordsPlainText : public ::testing::Test {
 protected:
  // Times left out read as now: both ways see the same now.
  test::FakeTime fakeTime;
};

}  // namespace

TEST_F(RecordsPlainText, RemindersReadAsFromJson) {
  expectCases<Reminder>({
      {kStoredReminder, true},
      {R"({"id":"r2"})", true},
      {R"({"id":"r3","title":"Gr\u00fc\u00dfe"})", false},
      {"{\"id\":\"r3\",\"title\":\"Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9F\x8C\xB1\",\"tags\":[\"\xE2\x82\xAC\",\"b\"]}", true},
      {R"({"id":"r4","title":"first","title":"last","title":null,"due":5,"due":null,"tags":["a"],"tags":null})", true},
      {R"({"id":"r5","priority":7,"kind":"unknown-kind","listId":null,"repeat":null,"meta":null,"offsets":[]})", true},
      {R"({"id":"r6","occurrence":99999999999,"color":-1,"offsets":[-5,4294967296],"repeat":{"weekdays":[3,1,3]}})", true},
      {R"({"id":"r7","repeat":{"freq":"daily","interval":null,"until":8640000000000000,"count":-9999999999}})", true},
      {R"({"id":"r8","meta":{"b":"1","a":"2","b":"3"},"unknown":{"deep":[1,[2,{"x":null}]]}})", true},
      {R"({"id":"r9","subtasks":[{"id":"s","text":null,"done":null,"extra":[true]}]})", true},
      {R"({"id":"r10","completedAt":-8640000000000000,"createdAt":0})", true},
      // Left to fromJson, which reads or refuses them.
      {R"({"title":"no id"})", false},
      {R"({"id":null,"title":"no id"})", false},
      {R"({"id":"r11","subtasks":[{"text":"a step without an id"}]})", false},
      {R"({"id":"r12","meta":{"n":5}})", false},
      {R"({"id":"r13","due":1.5})", false},
      {R"({"id":"r14","due":8640000000000001})", false},
      {R"({"id":"r15","done":"yes"})", false},
      {R"({"id":"r16","tags":"home"})", false},
      {R"({"id":"r17","tags":["a",1]})", false},
      {R"({"id":"r18","offsets":[1.0]})", false},
      {R"({"id":"r19","subtasks":["x"]})", false},
      {R"({"id":"r20","repeat":"weekly"})", false},
      {R"({"id":"r21","occurrence":1e2})", false},
      {R"({"id":"r22","unknown":[[[[[[[[[1]]]]]]]]]})", false},
      {R"({"id":"r23","title":"tab\there"})", false},
      {R"({"id":"r24","meta":[]})", false},
      {R"({"id":"r25","occurrence":9999999999999999999})", false},
      {R"([{"id":"r26"}])", false},
      {R"({"id":"r27"} {"id":"r28"})", false},
  });
}

TEST_F(RecordsPlainText, NotesReadAsFromJson) {
  expectCases<Note>({
      {kStoredNote, true},
      {R"({"id":"n2","folder":null,"checklist":null,"strokes":null,"tags":[],"color":4294967295})", true},
      {R"({"id":"n3","pinned":true,"archived":true,"deleted":true,"updatedAt":7})", true},
      // Left to fromJson, which reads or refuses them.
      {R"({"id":"n4","strokes":[{"p":[1.5,2.0],"c":4294967295,"w":3.0}]})", false},
      {R"({"id":"n5","strokes":[{"p":[1,2],"c":1,"w":3}]})", false},
      {R"({"id":"n6","strokes":{}})", false},
      {R"({"id":"n7","checklist":[{"id":"c","done":1}]})", false},
      {R"({"body":"no id"})", false},
      {R"({"id":"n8","body":"line\nbreak"})", false},
  });
}

TEST_F(RecordsPlainText, EventsReadAsFromJson) {
  expectCases<CalendarEvent>({
      {kStoredEvent, true},
      {R"({"id":"e2","ex":[5,3,5,-1],"tz":"Europe/Berlin","repeat":{"freq":"weekly","weekdays":[2]}})", true},
      {R"({"id":"e3","start":null,"sourceId":null,"tz":null,"ex":null})", true},
      // Left to fromJson, which reads or refuses them.
      {R"({"id":"e4","ex":[1.5]})", false},
      {R"({"id":"e5","start":"tomorrow"})", false},
      {R"({"id":"e6","repeat":{"until":1e15}})", false},
      {R"({"title":"no id"})", false},
  });
}

TEST_F(RecordsPlainText, NeverDiffersFromFromJsonOnADamagedRecord) {
  expectNoDamageDiffers<Reminder>(kStoredReminder);
  expectNoDamageDiffers<Note>(kStoredNote);
  expectNoDamageDiffers<CalendarEvent>(kStoredEvent);
}
