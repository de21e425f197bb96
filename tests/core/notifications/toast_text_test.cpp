/*
 * Pins down the wording of toast bodies, the two snooze choices, the toast ids and the JSON
 * payload a toast carries. The payload tests cover both directions: of() and toJson() write it,
 * parse() reads it back. The expected values are literals, so a change in format or hashing fails
 * here.
 */
#include "core/notifications/alert_payload.h"
#include "core/notifications/toast_text.h"

#include "core/alerts/active_alert.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

TEST(ToastText, BodiesSayHowSoon) {
  // Only an offset of exactly 0 reads "Now"; -5 stays a signed number of minutes. Hours keep at
  // most one decimal: 100 / 60 = 1.67 becomes 1.7, while 120 gives 2 without ".0".
  const std::tuple<int, const char*, const char*> cases[] = {
      {0, "", "Now"},
      {45, "", "In 45 min"},
      {90, "Dentist", "In 1.5 h \xC2\xB7 Dentist"},
      {120, "", "In 2 h"},
      {100, "", "In 1.7 h"},
      {-5, "", "In -5 min"},
  };
  for (const auto& [offset, subtitle, body] : cases)
    EXPECT_EQ(toastBody({.subtitle = subtitle, .offsetMinutes = offset}), QString::fromUtf8(body)) << offset;
}

TEST(ToastText, SnoozeChoicesFromThePresets) {
  using P = std::vector<std::int64_t>;
  // The first choice is the first preset, or 10 when there are none. The second is larger in each
  // case: 60 follows 45, but 90 is followed by 180, as 60 would be shorter.
  const std::pair<P, std::array<std::int64_t, 2>> cases[] = {
      {{5, 10, 15, 30, 60}, {5, 30}}, {{}, {10, 60}}, {{45}, {45, 60}}, {{90}, {90, 180}}, {{10, 20}, {10, 60}}};
  for (const auto& [presets, choices] : cases) EXPECT_EQ(snoozeChoices(presets), choices);
}

TEST(ToastText, IdsAreTheSameInEveryRun) {
  // A hash seeded anew in each process, as Qt's own can be, would not give these fixed numbers.
  EXPECT_EQ(toastId("r:abc:0"), 228802113u);
  EXPECT_EQ(toastId("e:ev1@20261216T0900:15"), 1439389063u);
  EXPECT_EQ(toastId("i:mail-7:0"), 394970323u);
}

TEST(AlertPayloadTest, WrittenInOrderWithUrgentOnlyWhenSet) {
  ActiveAlert alert{.alert = {.key = "r:x:0", .title = "Pay rent", .subtitle = "Bills", .offsetMinutes = 0}};
  const Json plain = AlertPayload::of(alert, {5, 30}).toJson();
  QStringList keys;
  for (const auto& [k, v] : plain.items()) keys.append(QString::fromStdString(k));
  // This is the order of writing; sorted keys would read b, k, p, t, z. A plain alert has no "u"
  // at all, not a false one.
  EXPECT_EQ(keys, QStringList({"k", "t", "b", "p", "z"}));
  EXPECT_EQ(plain["b"], "Now \xC2\xB7 Bills");
  EXPECT_EQ(plain["p"], alert.profile.toJson());
  EXPECT_EQ(dumpCompact(plain["z"]), "[5,30]");
  alert.alert.urgent = true;
  const std::string urgent = dumpCompact(AlertPayload::of(alert, {5, 30}).toJson());
  // The closing brace in the searched text also proves that "z" stays last when "u" is added.
  EXPECT_NE(urgent.find(R"(,"u":true,"z":[5,30]})"), std::string::npos) << urgent;
}

TEST(AlertPayloadTest, ParsesPayloadsAndBareKeys) {
  EXPECT_EQ(AlertPayload::parse(""), std::nullopt);
  EXPECT_EQ(AlertPayload::parse("r:x:0")->key, "r:x:0");
  // A bare key carries no choices, so it gets the same pair that snoozeChoices() gives for no
  // presets.
  EXPECT_EQ(AlertPayload::parse("r:x:0")->snooze, QList<std::int64_t>({10, 60}));
  // Reading is lenient in places: the number 7 becomes the key "7", 5.9 is cut to 5, and the
  // absent body is left empty.
  const auto full = AlertPayload::parse(R"({"k":7,"t":"T","u":true,"z":[5.9,30]})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->key, "7");
  EXPECT_EQ(full->title, "T");
  EXPECT_EQ(full->body, "");
  EXPECT_TRUE(full->urgent);
  EXPECT_EQ(full->snooze, QList<std::int64_t>({5, 30}));
  EXPECT_FALSE(AlertPayload::parse(R"({"k":"a","u":1})")->urgent) << "only exactly true";
  // Each text opens with a brace, so it must yield nothing and not be taken whole as a bare key.
  for (const char* bad : {R"({"k":"a")", R"({"t":5})", R"({"p":[1]})", R"({"z":"no"})", R"({"z":["x"]})"})
    EXPECT_EQ(AlertPayload::parse(bad), std::nullopt) << bad;
}

}  // namespace
