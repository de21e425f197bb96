// The alert window's content as data: the newest alert, its size and the count.
#include "ui/widget/alert_window_snapshot.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

// The key serves as the title too. Only takeover and missed vary, the two values the window's size
// depends on.
ActiveAlertPtr alert(const QString& key, bool takeover = false, bool missed = false) {
  return std::make_shared<ActiveAlert>(
      ActiveAlert{.alert = {.key = key, .title = key}, .profile = {.takeover = takeover}, .missed = missed});
}

TEST(AlertWindowSnapshot, NoAlertIsAnEmptyBox) {
  const AlertWindowSnapshot s = alertWindowSnapshot({});
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.count, 0);
  EXPECT_TRUE(s.countText.isEmpty());
}

TEST(AlertWindowSnapshot, CountShowsFromTwoAlertsAndTheNewestLeads) {
  struct Case {
    int alerts;
    QString countText;
  };
  // A single alert gets no count text, though its count is still 1.
  const Case cases[] = {{1, {}}, {2, "2 alerts"}, {3, "3 alerts"}};
  for (const Case& c : cases) {
    QList<ActiveAlertPtr> active;
    // The newest alert goes to the front, as the window expects. Three alerts give a2, a1, a0, so
    // the one shown first must be a2.
    for (int i = 0; i < c.alerts; ++i) active.prepend(alert(QStringLiteral("a%1").arg(i)));
    const AlertWindowSnapshot s = alertWindowSnapshot(active);
    EXPECT_EQ(s.count, c.alerts);
    EXPECT_EQ(s.countText, c.countText);
    EXPECT_EQ(s.first->alert.key, QStringLiteral("a%1").arg(c.alerts - 1));
  }
}

TEST(AlertWindowSnapshot, TakeOverSizeOnlyForAnAlertThatWasNotMissed) {
  struct Case {
    bool takeover;
    bool missed;
    bool large;
  };
  // All four combinations. Only a take-over alert that was not missed is large; once missed, it
  // gets the normal size like the others.
  const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
  for (const Case& c : cases)
    EXPECT_EQ(alertWindowSnapshot({alert(QStringLiteral("a"), c.takeover, c.missed)}).large, c.large)
        << c.takeover << c.missed;
}

}  // namespace
}  // namespace mp
