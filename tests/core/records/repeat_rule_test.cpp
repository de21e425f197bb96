/*
 * Checks the sentence that describes a repeat rule and the rule that results when none is stored.
 * Descriptions are compared through a table of rules and expected texts, and the default rule is
 * checked both as a value and as its JSON.
 */
#include "core/records/repeat_rule.h"

#include <gtest/gtest.h>

using namespace mp;

// An interval of 1 gives a single word such as "Monthly", a larger one "Every 3 months", and 0
// reads like 1. Weekdays count from 1 for Monday to 7 for Sunday and are listed in week order, so
// {5, 1, 3} gives Mon, Wed, Fri.
TEST(RepeatRule, Describe) {
  struct Case {
    RepeatRule rule;
    const char* text;
  };
  const Case cases[] = {
      {{.freq = RepeatFreq::weekly, .interval = 1, .weekdays = {5, 1, 3}}, "Weekly on Mon, Wed, Fri"},
      {{.freq = RepeatFreq::weekly, .interval = 2, .weekdays = {2}}, "Every 2 weeks on Tue"},
      {{.freq = RepeatFreq::weekly, .interval = 1}, "Weekly"},
      {{.freq = RepeatFreq::weekly, .interval = 1, .weekdays = {7, 6}}, "Weekly on Sat, Sun"},
      // The days of a rule that is not weekly are never listed.
      {{.freq = RepeatFreq::weekdays, .interval = 1, .weekdays = {1}}, "Weekdays"},
      {{.freq = RepeatFreq::weekdays, .interval = 2}, "Every 2 Weekdays"},
      {{.freq = RepeatFreq::monthly, .interval = 3}, "Every 3 months"},
      {{.freq = RepeatFreq::monthly, .interval = 1}, "Monthly"},
      {{.freq = RepeatFreq::hourly, .interval = 0}, "Hourly"},
      {{.freq = RepeatFreq::hourly, .interval = 12}, "Every 12 hours"},
      {{.freq = RepeatFreq::daily, .interval = 1}, "Daily"},
      {{.freq = RepeatFreq::daily, .interval = 2}, "Every 2 days"},
      {{.freq = RepeatFreq::yearly, .interval = 1}, "Yearly"},
      {{.freq = RepeatFreq::yearly, .interval = 10}, "Every 10 years"},
      {{.freq = RepeatFreq::none, .interval = 4}, "Does not repeat"},
      {{.freq = RepeatFreq::none, .interval = 1, .weekdays = {1}}, "Does not repeat"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rule.describe(), QString::fromUtf8(c.text)) << c.text;
}

TEST(RepeatRule, MissingOrNullReadsAsNotRepeating) {
  // Json() is a null value, so null and an object without keys must both give the default rule.
  EXPECT_EQ(RepeatRule::fromJson(Json()), RepeatRule());
  EXPECT_EQ(RepeatRule::fromJson(Json::object()), RepeatRule());
  EXPECT_EQ(dumpCompact(RepeatRule().toJson()),
            R"({"freq":"none","interval":1,"weekdays":[],"until":null,"count":null})");
}
