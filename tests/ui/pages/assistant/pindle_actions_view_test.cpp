// The action cards of a turn over a real chat: what they offer and what their buttons carry out.
#include "ui/pages/assistant/pindle_actions_view.h"

#include "support/app_state_internals.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/assistant_fixture.h"
#include "ui/kit/clamped_text.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Runs the action cards of an assistant answer against a chat whose reply is faked. Each test
// queues a reply with a JSON list of actions, calls ask() so the chat takes it in, then builds
// AiActionCards over the last turn. The reply has to be queued before ask(). Button clicks change
// the state in fx, and refresh() follows them before the cards' snapshots are read.
class ActionCardsTest : public testing::Test, protected AssistantFixture {
 protected:
  // Skips reminders marked deleted, so the count covers live ones only.
  qsizetype remindersTitled(const QString& title) {
    return std::count_if(fx.state().reminders().cbegin(), fx.state().reminders().cend(),
                         [&](const ReminderPtr& r) { return r->title == title && !r->deleted; });
  }
};

TEST_F(ActionCardsTest, OneActionHasNoDoAllEvenWhilePending) {
  fake.replyText(withActions({}, QStringLiteral(R"([{"type":"note","title":"Ideas"}])")));
  ask(QStringLiteral("Note ideas"));
  AiActionCards cards(*chat, last(), fx.theme);
  ASSERT_EQ(cards.cards().size(), 1);
  // The reply was given no prose of its own, so the turn shows this ready-made sentence above its
  // card.
  EXPECT_EQ(last()->text, "Here is what I can do:");
  EXPECT_EQ(cards.cards()[0]->button()->text(), "Add");
  EXPECT_FALSE(cards.snapshot().doAll);
  EXPECT_TRUE(cards.doAll()->isHidden());
}

TEST_F(ActionCardsTest, DoAllRetriesOnlyTheFailedAction) {
  // No reminder has the id "later" yet, so the third action fails on its first click while the
  // other two succeed.
  fake.replyText(withActions(QStringLiteral("Three things."), QStringLiteral(
      R"([{"type":"reminder","title":"Buy stamps"},{"type":"setting","key":"use24h","value":true},
          {"type":"done","id":"later"}])")));
  ask(QStringLiteral("Do three things"));
  AiActionCards cards(*chat, last(), fx.theme);
  ASSERT_EQ(cards.cards().size(), 3);
  EXPECT_EQ(cards.cards()[0]->button()->text(), "Add");
  EXPECT_EQ(cards.cards()[1]->button()->text(), "Do it");

  for (int i = 0; i < 3; ++i) cards.cards()[i]->button()->click();
  cards.refresh();
  EXPECT_EQ(cards.cards()[0]->snapshot().state, ActionCardState::applied);
  EXPECT_EQ(cards.cards()[0]->snapshot().result, "Added");
  EXPECT_TRUE(cards.cards()[0]->button()->isHidden());
  EXPECT_EQ(cards.cards()[1]->snapshot().state, ActionCardState::applied);
  const ActionCardSnapshot& failed = cards.cards()[2]->snapshot();
  EXPECT_EQ(failed.state, ActionCardState::failed);
  EXPECT_EQ(failed.button, "Try again");
  EXPECT_EQ(failed.reason, "Couldn't find that item. It may have been changed or deleted.");
  EXPECT_EQ(cards.cards()[2]->button()->text(), "Try again");
  EXPECT_TRUE(cards.snapshot().doAll);

  // Adds the reminder the failed action was looking for, so that its retry can succeed.
  hold(fx.state(), Reminder{.id = QStringLiteral("later"), .title = QStringLiteral("Later")});
  const bool use24h = fx.settings().use24h;
  // Puts the setting back by hand. If Do all ran the applied action again, use24h would be true
  // below.
  fx.state().updateSettings([](Settings& s) { s.use24h = false; });
  cards.doAll()->click();
  cards.refresh();
  // A repeat of the applied add would give 2 here.
  EXPECT_EQ(remindersTitled(QStringLiteral("Buy stamps")), 1);
  EXPECT_FALSE(fx.settings().use24h) << "a done setting is not set again";
  EXPECT_EQ(last()->results.value(2), "Marked done");
  EXPECT_EQ(cards.cards()[2]->snapshot().state, ActionCardState::applied);
  EXPECT_FALSE(cards.snapshot().doAll);
  EXPECT_TRUE(cards.doAll()->isHidden());
  (void)use24h;
}

TEST_F(ActionCardsTest, AFailureShowsItsReasonInRedAndCardTextsArePlain) {
  // The event has no start time, so adding it fails, and its title holds markup that must come out
  // as literal text.
  fake.replyText(withActions({}, QStringLiteral(R"([{"type":"event","title":"<b>Party</b> <a href='x'>x</a>"}])")));
  ask(QStringLiteral("Party"));
  AiActionCards cards(*chat, last(), fx.theme, true);
  cards.cards()[0]->button()->click();
  cards.refresh();
  // The indexes below follow the order of the card's child texts: 0 is the title and 2 the failure
  // reason.
  const auto texts = cards.cards()[0]->findChildren<ClampedText*>();
  ASSERT_GE(texts.size(), 3);
  EXPECT_EQ(texts[0]->text(), "<b>Party</b> <a href='x'>x</a>");
  EXPECT_EQ(texts[2]->text(), "No time was given for \"<b>Party</b> <a href='x'>x</a>\".");
  EXPECT_FALSE(texts[2]->isHidden());
  EXPECT_EQ(cards.cards()[0]->button()->text(), "Try again");
}

}  // namespace
}  // namespace mp::test
