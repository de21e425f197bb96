/*
 * Checks the id makers: random UUID text, and history ids that start with a microsecond time in
 * base 36 and still differ when the time is the same.
 */
#include "core/ids.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

using namespace mp;

TEST(Ids, NewIdIsLowerCaseVersion4Uuid) {
  const QRegularExpression re(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(re.match(newId()).hasMatch());
}

TEST(Ids, HistoryIdsAreBase36AndDistinct) {
  const Time at = Time::fromUs(1'765'000'000'000'000);
  const QString prefix = toBase36(1'765'000'000'000'000);
  std::set<QString> seen;
  const QRegularExpression re(QStringLiteral("^[0-9a-z]+$"));
  for (int i = 0; i < 1000; ++i) {
    const QString id = newHistoryId(at);  // the same microsecond every time
    EXPECT_TRUE(id.startsWith(prefix));
    EXPECT_TRUE(re.match(id).hasMatch()) << id.toStdString();
    // The set drops duplicates, so a size of 1000 after the loop proves that no two ids were
    // equal.
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_EQ(toBase36(0), QStringLiteral("0"));
  EXPECT_EQ(toBase36(35), QStringLiteral("z"));
  // Digits run from 0 to 9 and then a to z, so z is 35 and 36 carries into a second digit.
  EXPECT_EQ(toBase36(36), QStringLiteral("10"));
  EXPECT_EQ(toBase36(2147483646), QStringLiteral("zik0zi"));
}
