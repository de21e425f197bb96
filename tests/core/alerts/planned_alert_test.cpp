/*
 * Checks how a planned alert is written to JSON and read back. Writing gives all its keys in a
 * fixed order, with null for an optional value that isn't set. Reading insists on the key, the
 * fire time and the reference, and puts a default in place of other members it can't use. The last
 * test covers how an item's prefix is cut from an alert key.
 */
#include "core/alerts/alert_key.h"
#include "core/alerts/planned_alert.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

TEST(PlannedAlert, WritesElevenKeysInOrderAndReadsThemBack) {
  // The fire time is the due time less the offset: 15 minutes are 900,000 ms. The kind and the
  // profile differ from the defaults used in reading, so losing either would show in the
  // comparison.
  const PlannedAlert a{.key = QStringLiteral("r:abc:1700000000000:15"),
                       .fireAt = Time::fromMs(1'699'999'100'000),
                       .kind = AlertKind::event,
                       .refId = QStringLiteral("abc"),
                       .title = QStringLiteral("Dentist"),
                       .subtitle = QStringLiteral("Main St"),
                       .due = Time::fromMs(1'700'000'000'000),
                       .profileId = QStringLiteral("p_gentle"),
                       .offsetMinutes = 15,
                       .urgent = true,
                       .color = 0xFF6C8CFFu};
  // Compared as text, so the order of the keys counts too. The colour is written as an unsigned
  // number, since 0xFF6C8CFF doesn't fit a signed 32-bit integer.
  EXPECT_EQ(dumpCompact(a.toJson()),
            R"({"key":"r:abc:1700000000000:15","fireAt":1699999100000,"kind":"event","refId":"abc",)"
            R"("title":"Dentist","subtitle":"Main St","due":1700000000000,"profileId":"p_gentle",)"
            R"("offsetMinutes":15,"urgent":true,"color":4285304063})");
  EXPECT_EQ(PlannedAlert::fromJson(parseJson(dumpCompact(a.toJson()))), a);

  const PlannedAlert briefing{.key = QStringLiteral("b:1"), .fireAt = Time::fromMs(5), .kind = AlertKind::briefing,
                              .refId = QStringLiteral("briefing")};
  EXPECT_EQ(briefing.toJson()["due"], nullptr);
  EXPECT_EQ(briefing.toJson()["color"], nullptr);
  EXPECT_EQ(PlannedAlert::fromJson(briefing.toJson()), briefing);
}

TEST(PlannedAlert, ReadsOptionalMembersLeniently) {
  // "meeting" isn't a known kind, and the title, due time and offset have the wrong type. Each
  // falls back on its own without spoiling the rest; the offset "15" isn't turned into a number.
  const PlannedAlert a = PlannedAlert::fromJson(Json{{"key", "i:x:0"},
                                                     {"fireAt", 1000},
                                                     {"refId", "x"},
                                                     {"kind", "meeting"},
                                                     {"title", 5},
                                                     {"due", "soon"},
                                                     {"offsetMinutes", "15"},
                                                     {"color", -1}});
  EXPECT_EQ(a.kind, AlertKind::reminder);
  EXPECT_EQ(a.title, QString());
  EXPECT_EQ(a.subtitle, QString());
  EXPECT_EQ(a.due, std::nullopt);
  EXPECT_EQ(a.profileId, QStringLiteral("p_standard"));
  EXPECT_EQ(a.offsetMinutes, 0);
  EXPECT_FALSE(a.urgent);
  // A negative number keeps its low 32 bits, so -1 becomes opaque white.
  EXPECT_EQ(a.color, 0xFFFFFFFFu);
}

TEST(PlannedAlert, KeyFireTimeAndReferenceAreRequired) {
  // The smallest alert that can be read; each round below spoils one member of a fresh copy.
  const Json whole{{"key", "r:a:1:0"}, {"fireAt", 1000}, {"refId", "a"}};
  for (const char* missing : {"key", "fireAt", "refId"}) {
    Json j = whole;
    j.erase(missing);
    EXPECT_THROW(PlannedAlert::fromJson(j), JsonFormatError) << missing;
  }
  // Required members aren't converted: a fractional time isn't rounded, digits in a string aren't
  // a number, and null isn't an empty text.
  for (const auto& [key, bad] : {std::pair{"key", Json(5)}, std::pair{"fireAt", Json(1.5)},
                                 std::pair{"fireAt", Json("1000")}, std::pair{"refId", Json(nullptr)}}) {
    Json j = whole;
    j[key] = bad;
    EXPECT_THROW(PlannedAlert::fromJson(j), JsonFormatError) << key << " = " << dumpCompact(bad);
  }
}

TEST(AlertKey, ItemPrefixIsTheTextBeforeTheLastColon) {
  EXPECT_EQ(alertItemPrefix("r:id:1700000000000:15"), QStringLiteral("r:id:1700000000000"));
  // The snooze part goes first, then the last colon and what follows it. A briefing has only one
  // colon, so just "b" is left and all briefings count as one item.
  EXPECT_EQ(alertItemPrefix("r:id:1700000000000:15|z1700000600000"), QStringLiteral("r:id:1700000000000"));
  EXPECT_EQ(alertItemPrefix("e:ev@1700000000000:0"), QStringLiteral("e:ev@1700000000000"));
  EXPECT_EQ(alertItemPrefix("b:1700000000000"), QStringLiteral("b"));
}

}  // namespace
