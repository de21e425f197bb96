/*
 * Pins down how the typed readers take a member out of a parsed object. A value of the wrong kind
 * throws JsonFormatError, an absent or null member gives the caller's default or an empty result,
 * and a number too large for an int is clamped. Enums are more lenient: an unknown name or a wrong
 * type gives the default. Each test parses literals through obj and hands them to the readers, so
 * no state is shared between tests.
 */
#include "core/json/json_read.h"
#include "core/records/priority.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace mp;

namespace {
Json obj(const char* text) { return parseJson(std::string(text)); }
}  // namespace

TEST(JsonRead, WrongTypesThrowFormatErrors) {
  // The value 18446744073709551615 throws when read as std::int64_t, although the next test shows
  // the same number clamped when read as int.
  const std::pair<const char*, std::function<void(const Json&)>> cases[] = {
      {R"({"v":1})", [](const Json& j) { readText(j, "v"); }},
      {R"({"v":"a"})", [](const Json& j) { readFlag(j, "v", false); }},
      {R"({"v":0})", [](const Json& j) { readFlag(j, "v", false); }},
      {R"({"v":"1"})", [](const Json& j) { readInteger(j, "v", 0); }},
      {R"({"v":1.25})", [](const Json& j) { readInteger(j, "v", 0); }},
      {R"({"v":true})", [](const Json& j) { readInteger(j, "v", 0); }},
      {R"({"v":18446744073709551615})", [](const Json& j) { readInteger<std::int64_t>(j, "v", 0); }},
      {R"({"v":"0.5"})", [](const Json& j) { readReal(j, "v", 0.0); }},
      {R"({"v":{}})", [](const Json& j) { readTextList(j, "v"); }},
      {R"({"v":[null]})", [](const Json& j) { readTextList(j, "v"); }},
      {R"({"v":[1,2.5]})", [](const Json& j) { readIntegerList<int>(j, "v"); }},
      {R"({"v":0.5})", [](const Json& j) { readOptionalTime(j, "v"); }},
      {R"({"v":"x"})", [](const Json& j) { readArgb(j, "v", 0); }},
      {R"(["v"])", [](const Json& j) { requireObject(j, "thing"); }},
  };
  for (const auto& [text, read] : cases) EXPECT_THROW(read(obj(text)), JsonFormatError) << text;
}

// A stored number too large for its field must not cost the whole record.
TEST(JsonRead, IntegersBeyondANarrowFieldAreClamped) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // 4294967296 is 2^32, whose low 32 bits are zero: a plain cast to int would give 0 instead of
  // the maximum 2147483647.
  EXPECT_EQ(readInteger(obj(R"({"v":4294967296})"), "v", 0), kMax);
  EXPECT_EQ(readInteger(obj(R"({"v":-3000000000})"), "v", 0), kMin);
  EXPECT_EQ(readInteger(obj(R"({"v":18446744073709551615})"), "v", 0), kMax);
  // 1e300 is parsed as a real, and casting a real beyond int's range is undefined in C++, so the
  // range has to be checked before converting.
  EXPECT_EQ(readInteger(obj(R"({"v":1e300})"), "v", 0), kMax);
  EXPECT_EQ(readOptionalInteger<int>(obj(R"({"v":-1e300})"), "v"), kMin);
  EXPECT_EQ(readIntegerList<int>(obj(R"({"v":[99999999999,1]})"), "v"), (QList<int>{kMax, 1}));
}

TEST(JsonRead, AbsentAndNullGiveTheDefault) {
  for (const char* text : {R"({})", R"({"v":null})"}) {
    const Json j = obj(text);
    EXPECT_EQ(readText(j, "v", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(readFlag(j, "v", true));
    EXPECT_EQ(readInteger(j, "v", 7), 7);
    EXPECT_EQ(readReal(j, "v", 0.5), 0.5);
    EXPECT_FALSE(readOptionalTime(j, "v"));
    EXPECT_FALSE(readOptionalInteger<int>(j, "v"));
    EXPECT_TRUE(readTextList(j, "v").isEmpty());
  }
}

TEST(JsonRead, WholeRealsAreIntegersAndIntegersAreReals) {
  EXPECT_EQ(readInteger(obj(R"({"v":12.0})"), "v", 0), 12);
  // This is -(2^53 + 1), which a double cannot hold: a reader that went through double would
  // return -9007199254740992.
  EXPECT_EQ(readInteger<std::int64_t>(obj(R"({"v":-9007199254740993})"), "v", 0), -9007199254740993LL);
  EXPECT_EQ(readReal(obj(R"({"v":2})"), "v", 0.0), 2.0);
  // A negative number is a real time before the epoch, not a marker for "none".
  EXPECT_EQ(readOptionalTime(obj(R"({"v":-1})"), "v"), Time::fromMs(-1));
}

TEST(JsonRead, EnumsByNameWithUnknownAsDefault) {
  EXPECT_EQ(readEnum(obj(R"({"v":"high"})"), "v", Priority::none), Priority::high);
  EXPECT_EQ(readEnum(obj(R"({"v":"HIGH"})"), "v", Priority::low), Priority::low);
  // The number neither throws nor serves as an index into the enum.
  EXPECT_EQ(readEnum(obj(R"({"v":2})"), "v", Priority::low), Priority::low);
  EXPECT_EQ(readEnum(obj(R"({})"), "v", Priority::medium), Priority::medium);
}

TEST(JsonRead, TextFormOfAnyValue) {
  EXPECT_EQ(textFormOf(Json("a")), QStringLiteral("a"));
  EXPECT_EQ(textFormOf(Json(5)), QStringLiteral("5"));
  EXPECT_EQ(textFormOf(Json(2.0)), QStringLiteral("2.0"));
  EXPECT_EQ(textFormOf(Json(false)), QStringLiteral("false"));
  EXPECT_EQ(textFormOf(Json()), QStringLiteral("null"));
  EXPECT_EQ(textFormOf(obj(R"({"a":[1]})")), QStringLiteral(R"({"a":[1]})"));
}
