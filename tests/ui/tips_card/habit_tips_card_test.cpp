/*
 * Puts a tips card in front of a scripted advisor and checks what it shows and what it writes to
 * the settings and the habit record. Each test fills the advisor first, builds the card with
 * makeCard, clicks child widgets found by object name, and lets an event loop turn pass before it
 * reads the result. The last two tests also hand the card a remote-control refresh that they
 * finish by hand, so they decide whether the card is still there when it ends.
 */
#include "core/async/completion.h"
#include "core/habits/habits.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_advisor.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/switch_tile.h"
#include "ui/tips_card/habit_tips_card.h"
#include "ui/tips_card/tip_tile.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace mp;

namespace {

class TipsCardTest : public ::testing::Test, public test::ViewFixture {
 protected:
  // The first two tips share the id "brief:2" but differ in title, so a test can tell whether the
  // card works by tile or by id.
  TipsCardTest() {
    advisor.tips = {test::FakeAdvisor::tip("brief:2", "Shorter phone read-outs", "phone"),
                    test::FakeAdvisor::tip("brief:2", "Shorter mail read-outs", "email"),
                    test::FakeAdvisor::tip("snooze:10", "Snooze for 10 minutes", "snooze")};
  }
  // The card is shown before the turn because Qt reports children of a hidden window as not
  // visible, which would make every shown() check false.
  std::unique_ptr<HabitTipsCard> makeCard(DeviceListRefresh remote = {}) {
    auto card = std::make_unique<HabitTipsCard>(context, advisor.source(), std::move(remote));
    card->resize(520, 700);
    card->show();
    nextTurn();
    return card;
  }
  // Titles come in child order, the same order the tests use to pick a tile by index. A tile
  // without a "title" label would crash here.
  static QStringList tileTitles(const QWidget& card) {
    QStringList titles;
    for (auto* tile : card.findChildren<TipTile*>()) titles << tile->findChild<QLabel*>("title")->text();
    return titles;
  }
  static QString text(const QWidget& card, const char* name) { return card.findChild<QLabel*>(name)->text(); }
  static bool shown(const QWidget& card, const char* name) { return card.findChild<QWidget*>(name)->isVisible(); }

  test::FakeAdvisor advisor;
};

TEST_F(TipsCardTest, LearningOffWithAnEmptyAndWithAFilledRecord) {
  state().updateSettings([](Settings& s) { s.learnHabits = false; });
  auto card = makeCard();
  EXPECT_EQ(text(*card, "line"), "Learning is off on this device.");
  EXPECT_TRUE(tileTitles(*card).isEmpty());
  EXPECT_FALSE(shown(*card, "forget"));
  EXPECT_FALSE(shown(*card, "noticedButton"));
  EXPECT_FALSE(card->findChild<SwitchTile*>("learn")->isOn());
  // The count stays at zero: with learning off the card must not ask the advisor at all.
  EXPECT_EQ(*advisor.asked, 0);

  // The record keeps what was learned while learning was on.
  state().updateSettings([](Settings& s) { s.learnHabits = true; });
  // Recorded while learning is on. Once it is off again, the forget button shows because the
  // record is no longer empty.
  state().habits->spoke("phone");
  state().updateSettings([](Settings& s) { s.learnHabits = false; });
  nextTurn();
  EXPECT_TRUE(shown(*card, "forget"));
  card->findChild<QPushButton*>("forget")->click();
  nextTurn();
  EXPECT_TRUE(state().habits->data().isEmpty());
  EXPECT_FALSE(shown(*card, "forget"));
}

TEST_F(TipsCardTest, NothingToSuggestShowsTheBasis) {
  // Cleared before the card is built, so its first drawing already has no tips.
  advisor.tips.clear();
  auto card = makeCard();
  EXPECT_EQ(text(*card, "line"),
            "Nothing to change right now. Mirel Pindle keeps an eye on how you answer alerts and read-outs here, and "
            "suggests settings when it spots a pattern. Based on 3 days of use.");
  EXPECT_FALSE(shown(*card, "noticedButton"));
}

TEST_F(TipsCardTest, TwoTipsWithOneIdAreBothShownAndDeclinedTogether) {
  auto card = makeCard();
  EXPECT_EQ(text(*card, "line"), "Based on how you use Mirel Pindle on this computer.");
  EXPECT_EQ(tileTitles(*card), (QStringList{"Shorter phone read-outs", "Shorter mail read-outs", "Snooze for 10 minutes"}));
  // Tile 1 is the mail tip. Declining it takes the phone tip away too, as both carry "brief:2",
  // and leaves one of three tiles.
  card->findChildren<TipTile*>()[1]->findChild<QPushButton*>("no")->click();
  nextTurn();
  EXPECT_EQ(tileTitles(*card), QStringList{"Snooze for 10 minutes"});
  // Two tiles went, but the refusal is stored once.
  EXPECT_EQ(state().habits->data().no.size(), 1u);
}

TEST_F(TipsCardTest, ApplyingShowsDoneAndASecondReplacesIt) {
  auto card = makeCard();
  EXPECT_FALSE(shown(*card, "done"));
  card->findChildren<TipTile*>()[2]->findChild<QPushButton*>("apply")->click();
  nextTurn();
  // The fake tip leaves its id in remoteName, which proves that applying reached the settings.
  EXPECT_EQ(settings().remoteName, "snooze:10");
  EXPECT_EQ(text(*card, "done"), "Done: Snooze for 10 minutes");
  // Applying a tip must not count as declining it.
  EXPECT_TRUE(state().habits->data().no.empty());
  EXPECT_TRUE(state().habits->data().announced.isEmpty());
  card->findChildren<TipTile*>()[0]->findChild<QPushButton*>("apply")->click();
  nextTurn();
  EXPECT_EQ(text(*card, "done"), "Done: Shorter phone read-outs");
  // Forgetting removes the line too.
  state().habits->spoke("phone");
  nextTurn();
  card->findChild<QPushButton*>("forget")->click();
  nextTurn();
  EXPECT_FALSE(shown(*card, "done"));
}

TEST_F(TipsCardTest, NoticedListOpensAndCloses) {
  advisor.noticed = {"You snooze most alerts.", "You stop phone read-outs."};
  auto card = makeCard();
  EXPECT_TRUE(shown(*card, "noticedButton"));
  EXPECT_FALSE(shown(*card, "noticed"));
  card->findChild<QPushButton*>("noticedButton")->click();
  nextTurn();
  EXPECT_TRUE(shown(*card, "noticed"));
  EXPECT_EQ(text(*card, "noticed"), "•  You snooze most alerts.\n•  You stop phone read-outs.");
}

TEST_F(TipsCardTest, TheLearningSwitch) {
  auto card = makeCard();
  auto* learn = card->findChild<SwitchTile*>("learn");
  EXPECT_TRUE(learn->isOn());
  learn->toggle()->click();
  nextTurn();
  EXPECT_FALSE(settings().learnHabits);
  EXPECT_TRUE(tileTitles(*card).isEmpty());
}

TEST_F(TipsCardTest, AsksRemoteControlForOneRefreshUntilItHasLoaded) {
  for (const bool loaded : {false, true}) {
    int refreshes = 0;
    // A new completion for each pass, held by the test as well as by the callback.
    auto done = std::make_shared<Completion>();
    auto card = makeCard({.loaded = [loaded] { return loaded; },
                          .refresh = [&refreshes, done]() -> QCoro::Task<> {
                            ++refreshes;
                            co_await *done;
                          }});
    // Read after the first drawing, so the difference below counts redraws only.
    const int asked = *advisor.asked;
    // Shown a second time while the first refresh is still waiting; this must not start another
    // one.
    card->hide();
    card->show();
    done->finish();
    nextTurn();
    EXPECT_EQ(refreshes, loaded ? 0 : 1);
    EXPECT_EQ(*advisor.asked, asked + (loaded ? 0 : 1));  // redrawn once after the refresh
  }
}

TEST_F(TipsCardTest, ACardClosedDuringTheRefreshIsLeftAlone) {
  auto done = std::make_shared<Completion>();
  auto card = makeCard({.loaded = [] { return false; }, .refresh = [done]() -> QCoro::Task<> { co_await *done; }});
  const int asked = *advisor.asked;
  // The card goes while its refresh is suspended. Finishing it afterwards must not reach the
  // destroyed card or ask the advisor again.
  card.reset();
  done->finish();
  nextTurn();
  EXPECT_EQ(*advisor.asked, asked);
}

}  // namespace
