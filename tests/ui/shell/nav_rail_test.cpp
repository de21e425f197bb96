// The rail on a short window: every section can be reached, and the way to a
// hidden one is shown, never guessed.
#include "ui/shell/nav_rail.h"

#include "support/fakes/fake_app_window_shell.h"
#include "support/fakes/fake_openers.h"
#include "support/fakes/fake_update_offer.h"
#include "support/view_fixture.h"
#include "ui/shell/main_window_view.h"
#include "ui/shell/rail_scroll_cue.h"
#include "ui/shell/sections.h"
#include "ui/shell/stacked_nav_item.h"

#include <QScrollArea>

#include <gtest/gtest.h>

using namespace mp;

namespace {

// Whether the whole item shows in the list and no cue covers it.
bool inView(const NavRail& rail, const StackedNavItem& item) {
  const QWidget* viewport = rail.findChild<QScrollArea*>(QStringLiteral("navRail.scroll"))->viewport();
  QRect shown = viewport->rect();
  if (rail.moreAbove()->isVisible()) shown.setTop(RailScrollCue::kHeight);
  if (rail.moreBelow()->isVisible()) shown.setBottom(shown.bottom() - RailScrollCue::kHeight);
  const QRect at(item.mapTo(viewport, QPoint(0, 0)), item.size());
  return shown.contains(at);
}

TEST(NavRail, OnAShortWindowACueLeadsToEveryHiddenSection) {
  test::ViewFixture v;
  test::FakeAppWindowShell shell;
  test::FakeOpeners openers;
  test::FakeUpdateOffer updates;
  const struct Size {
    int width, height;
  } sizes[] = {{983, 629}, {1152, 820}, {900, 620}};
  for (const Size s : sizes) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
    MainWindow w(v.context, {shell, openers, &updates});
    w.resize(s.width, s.height);
    w.show();
    test::ViewFixture::nextTurn();
    auto* rail = w.findChild<NavRail*>();
    ASSERT_NE(rail, nullptr);
    ASSERT_TRUE(rail->isVisible());
    ASSERT_NE(rail->moreAbove(), nullptr);
    ASSERT_NE(rail->moreBelow(), nullptr);
    EXPECT_FALSE(rail->moreAbove()->isVisible()) << "the list starts at its top";
    // The section shown is in view, also at the end of the list.
    w.go(kSettings);
    test::ViewFixture::nextTurn();
    EXPECT_TRUE(inView(*rail, *rail->items().at(kSettings)));
    w.go(kToday);
    test::ViewFixture::nextTurn();
    EXPECT_TRUE(inView(*rail, *rail->items().at(kToday)));
    // Down to the last section and back up to the first, by the cues alone.
    for (const int section : {int(kSectionCount) - 1, 0, int(kSettings), int(kToday)}) {
      const StackedNavItem& item = *rail->items().at(section);
      for (int clicks = 0; clicks < kSectionCount && !inView(*rail, item); ++clicks) {
        const QWidget* viewport = rail->findChild<QScrollArea*>(QStringLiteral("navRail.scroll"))->viewport();
        const bool above = item.mapTo(viewport, QPoint(0, 0)).y() < RailScrollCue::kHeight;
        RailScrollCue* cue = above ? rail->moreAbove() : rail->moreBelow();
        ASSERT_TRUE(cue->isVisible()) << "section " << section << " is hidden without a cue";
        cue->click();
        test::ViewFixture::nextTurn();
      }
      EXPECT_TRUE(inView(*rail, item)) << "section " << section;
    }
  }
}

}  // namespace
