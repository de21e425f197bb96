/*
 * Follows an assistant reply from raw text to typed values. The split tests separate the visible
 * text from the fenced action list, the field tests read one JSON object into an action, and the
 * last two groups check the readers that turn date and repeat strings into values. Each test
 * builds its own input and shares no state, so they can run in any order.
 */
#include "core/assistant/ai_action.h"

#include "core/assistant/repeat_text.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

TEST(AiActionSplit, CutsTheFirstBlockAndReadsItsList) {
  struct Case {
    const char* reply;
    const char* visible;
    QStringList types;
  };
  // The opening tag is case-sensitive and needs a closing fence, otherwise the reply stays whole.
  // Only the first block is cut. A list holding an object with a wrongly shaped field, such as
  // meta as an array, gives no actions at all, while entries that are not objects are merely
  // skipped. Entries without a title are dropped, except shop.
  const Case cases[] = {
      {"No block here.", "No block here.", {}},
      {"Sure.\n```actions\n[{\"type\":\"note\",\"title\":\"A\"}]\n```\nDone.", "Sure.\n\nDone.", {"note"}},
      {"Two:\n```actions [{\"type\":\"shop\",\"items\":[\"milk\"]}]```\n```actions [{\"type\":\"note\",\"title\":\"B\"}]```",
       "Two:\n\n```actions [{\"type\":\"note\",\"title\":\"B\"}]```",
       {"shop"}},
      {"Obj ```actions {\"type\":\"note\",\"title\":\"A\"}``` end", "Obj  end", {}},
      {"Bad ```actions [{\"title\":\"A\",\"meta\":[1]}, {\"type\":\"note\",\"title\":\"B\"}]```", "Bad", {}},
      {"Kinds ```actions [{\"title\":\"A\",\"kind\":5}]```", "Kinds", {}},
      {"Steps ```actions [{\"type\":\"shop\",\"items\":\"milk\"}]```", "Steps", {}},
      {"Skip ```actions [7, \"x\", null, {\"type\":\"note\",\"title\":\"N\"}]```", "Skip", {"note"}},
      {"Untitled ```actions [{\"type\":\"reminder\"}, {\"title\":\"  \"}, {\"type\":\"shop\"}, {\"type\":\"event\"}]```",
       "Untitled",
       {"shop"}},
      {"Unparsable ```actions [{]```", "Unparsable", {}},
      {"Unclosed ```actions [{\"type\":\"note\",\"title\":\"A\"}]", "Unclosed ```actions [{\"type\":\"note\",\"title\":\"A\"}]", {}},
      {"Upper ```Actions [{\"type\":\"note\",\"title\":\"A\"}]```", "Upper ```Actions [{\"type\":\"note\",\"title\":\"A\"}]```", {}},
  };
  for (const auto& c : cases) {
    const auto [visible, actions] = AiAction::split(QString::fromUtf8(c.reply));
    EXPECT_EQ(visible, QString::fromUtf8(c.visible)) << c.reply;
    QStringList types;
    for (const auto& a : actions) types.append(a.type);
    // Compares order as well as content, since list equality is positional.
    EXPECT_EQ(types, c.types) << c.reply;
  }
}

TEST(AiActionRead, FieldsTakeTheirTextFormsAndDefaults) {
  const auto a = AiAction::fromJson(parseJson(std::string(R"({
    "title": "  Call  ", "notes": " n ", "meta": {"a": 1, "b": true}, "steps": [" one ", "", 2],
    "id": 42, "key": "theme", "value": {"x": [1]}, "location": null, "allDay": "yes", "pinned": true,
    "due": "2026-12-17T09:30:00Z", "end": "not a date", "repeat": "daily", "kind": "routine"})")));
  // The JSON has no type, so the default applies.
  EXPECT_EQ(a.type, "reminder");
  EXPECT_EQ(a.title, "Call");
  // Unlike the title, notes keep their outer spaces.
  EXPECT_EQ(a.notes, " n ");
  EXPECT_EQ(a.meta.value(u"a"), "1");
  EXPECT_EQ(a.meta.value(u"b"), "true");
  // Steps are trimmed, blank ones dropped and numbers turned into text, so three entries leave
  // two.
  EXPECT_EQ(a.steps, QStringList({"one", "2"}));
  EXPECT_EQ(a.id, std::optional<QString>("42"));
  EXPECT_EQ(a.value, Json::parse(R"({"x":[1]})"));
  EXPECT_EQ(a.location, std::nullopt);
  // The string "yes" is not a boolean, so it counts as no answer rather than as true.
  EXPECT_EQ(a.allDay, std::nullopt);
  EXPECT_EQ(a.pinned, std::optional<bool>(true));
  EXPECT_EQ(a.due, Time::fromMs(1797499800000));
  EXPECT_EQ(a.end, std::nullopt);
  EXPECT_FALSE(a.clearDue);
  // A key given as null is still listed, which tells it apart from a key left out.
  EXPECT_TRUE(a.keys.contains("location"));
  EXPECT_FALSE(a.keys.contains("type"));

  const auto items = AiAction::fromJson(parseJson(std::string(R"({"type": null, "steps": null, "items": ["x"]})")));
  EXPECT_EQ(items.type, "reminder") << "null counts as missing";
  // With steps null, items supplies the list.
  EXPECT_EQ(items.steps, QStringList({"x"}));
  // A due that is null or blank asks for the date to be removed; a missing due, as in the last
  // check, does not.
  EXPECT_TRUE(AiAction::fromJson(parseJson(std::string(R"({"due": null})"))).clearDue);
  EXPECT_TRUE(AiAction::fromJson(parseJson(std::string(R"({"due": "  "})"))).clearDue);
  EXPECT_FALSE(AiAction::fromJson(parseJson(std::string(R"({})"))).clearDue);
}

TEST(IsoTimes, ReadsDatesAndTimesWithZones) {
  // Text without a zone is read as local time. With one it is converted: 10:30 at +01:00 and 04:30
  // at -0500 are both 09:30 UTC.
  const std::pair<const char*, std::optional<Time>> cases[] = {
      {"2026-12-17", Time::fromLocal(2026, 12, 17)},
      {"2026-12-17T09:30", Time::fromLocal(2026, 12, 17, 9, 30)},
      {"2026-12-17 09:30:15", Time::fromLocal(2026, 12, 17, 9, 30, 15)},
      {"2026-12-17T09:30:15.5", Time::fromLocal(2026, 12, 17, 9, 30, 15) + milliseconds(500)},
      {"2026-12-17T09:30:00Z", Time::fromMs(1797499800000)},
      {"2026-12-17T10:30:00+01:00", Time::fromMs(1797499800000)},
      {"2026-12-17T04:30:00-0500", Time::fromMs(1797499800000)},
      {"2026-13-01", std::nullopt},
      {"2026-02-30", std::nullopt},
      {"2026-12-17T25:00", std::nullopt},
      {"2026-12-17T10:60", std::nullopt},
      {"tomorrow", std::nullopt},
      {"17/12/2026", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, time] : cases) EXPECT_EQ(readIsoTime(text), time) << text;
}

TEST(RepeatText, ReadsTheNamedRepeats) {
  EXPECT_EQ(parseRepeat(std::nullopt), std::nullopt);
  EXPECT_EQ(parseRepeat(QString("none")), std::nullopt);
  EXPECT_EQ(parseRepeat(QString(" ")), std::nullopt);
  EXPECT_EQ(parseRepeat(QString("yearly")), std::nullopt);
  EXPECT_EQ(parseRepeat(QString("Every Day"))->freq, RepeatFreq::daily);
  EXPECT_EQ(parseRepeat(QString("weekdays"))->freq, RepeatFreq::weekdays);
  EXPECT_EQ(parseRepeat(QString("monthly"))->freq, RepeatFreq::monthly);
  EXPECT_EQ(parseRepeat(QString("weekly:mon,wed,fri"))->weekdays, QList<int>({1, 3, 5}));
  EXPECT_EQ(parseRepeat(QString("Weekly: Tuesday"))->weekdays, QList<int>({2}));
  // Unknown day names are dropped, but the result is still a weekly rule, now with no days.
  EXPECT_EQ(parseRepeat(QString("weekly:xy, funday"))->weekdays, QList<int>());
  EXPECT_EQ(parseRepeat(QString("weekly"))->freq, RepeatFreq::weekly);

  const QDate monday(2026, 12, 14), saturday(2026, 12, 19);
  EXPECT_TRUE(_fits(RepeatRule{.freq = RepeatFreq::weekdays}, monday));
  EXPECT_FALSE(_fits(RepeatRule{.freq = RepeatFreq::weekdays}, saturday));
  EXPECT_TRUE(_fits(RepeatRule{.freq = RepeatFreq::weekly, .weekdays = {6}}, saturday));
  EXPECT_FALSE(_fits(RepeatRule{.freq = RepeatFreq::weekly, .weekdays = {6}}, monday));
  // An empty weekdays list sets no limit on the day.
  EXPECT_TRUE(_fits(RepeatRule{.freq = RepeatFreq::weekly}, monday));
  EXPECT_TRUE(_fits(RepeatRule{.freq = RepeatFreq::daily}, saturday));
}

}  // namespace
