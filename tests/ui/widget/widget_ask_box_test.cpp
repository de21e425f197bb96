// The desktop widget's ask box over a real chat whose provider answers on
// loopback: when the box shows, what Enter sends and keeps, "Thinking…" while
// a reply is pending, a reply of actions with compact cards, Close, and the
// text sizes at the widget's scale.
#include "core/settings/settings.h"
#include "support/assistant_fixture.h"
#include "support/fakes/fake_desktop_steps.h"
#include "support/qstring_printer.h"
#include "ui/kit/spinner.h"
#include "ui/pages/assistant/pindle_actions_view.h"
#include "ui/widget/ask_box_view.h"
#include "ui/widget/widget_header_actions.h"
#include "ui/widget/widget_view.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::AssistantFixture;

// The size of a font in logical pixels, as the theme sets it.
double askBoxPixels(const QFont& f) { return f.pointSizeF() * 96.0 / 72.0; }

// Puts a real WidgetView on screen and drives its ask box the way a user would, while a fake
// provider supplies the replies. A test scripts the reply first, then types, presses Enter, waits
// for the chat to stop being busy and calls settle(), because the box catches up with the chat on
// a later turn of the event loop. Results are read from the chat's turns, the box's visible parts
// and its snapshot. The final test needs no view: it calls askBoxQuestion() directly.
class WidgetAskBoxTest : public testing::Test, public AssistantFixture {
 protected:
  // The desktop steps go into the context before the view is built from it. The view is then
  // really shown, since isVisible() is false for a child of a window that was never shown.
  WidgetAskBoxTest() {
    fx.context.services.desktop = &desktop;
    view = std::make_unique<WidgetView>(fx.context);
    view->resize(320, 460);
    view->show();
    settle();
  }
  // The view goes first, while the desktop steps and the fixture's state and chat it was built on
  // still exist.
  ~WidgetAskBoxTest() override { view.reset(); }
  static void settle() { test::ViewFixture::nextTurn(); }
  WidgetAskBox* box() const { return view->askBox(); }
  // Replaces whatever the field held instead of adding to it; only Enter and Escape go through
  // real key events.
  void type(const QString& text) {
    box()->field()->setFocus();
    box()->field()->setText(text);
  }
  void enter() { QTest::keyClick(box()->field(), Qt::Key_Return); }

  test::FakeDesktopSteps desktop;
  std::unique_ptr<WidgetView> view;
};

TEST_F(WidgetAskBoxTest, ShowsOnlyWhileOnAndConnected) {
  EXPECT_TRUE(box()->isVisible());
  EXPECT_FALSE(box()->panel()->isVisible());

  fx.state().updateSettings([](Settings& s) { s.widgetAskAi = false; });
  settle();
  EXPECT_FALSE(box()->isVisible()) << "off, though the assistant could answer";
  EXPECT_EQ(box()->height() * box()->isVisible(), 0);

  fx.state().updateSettings([](Settings& s) { s.widgetAskAi = true; });
  settle();
  EXPECT_TRUE(box()->isVisible());

  // A provider without a usable key.
  fx.state().updateSettings([](Settings& s) { s.aiDefault = AiProvider::claude; });
  settle();
  EXPECT_FALSE(box()->isVisible());

  // No chat at all.
  fx.state().updateSettings([](Settings& s) { s.aiDefault = AiProvider::custom; });
  // The provider is back to the working one by now, so the missing chat is the only reason left
  // for the box to hide.
  chat.reset();
  settle();
  EXPECT_FALSE(box()->isVisible());
}

TEST_F(WidgetAskBoxTest, TheSectionsMenuHidesAndShowsTheBox) {
  // "ask" picks the switch, and the dismissal closes the menu that comes back after a choice. The
  // same pair is queued again below to turn the box back on.
  fx.presenter.answer(QStringLiteral("ask"));
  fx.presenter.dismiss();
  view->headerActions()->openSections({100, 40});
  settle();
  EXPECT_FALSE(fx.settings().widgetAskAi);
  EXPECT_FALSE(box()->isVisible());
  fx.presenter.answer(QStringLiteral("ask"));
  fx.presenter.dismiss();
  view->headerActions()->openSections({100, 40});
  settle();
  EXPECT_TRUE(box()->isVisible());
}

TEST_F(WidgetAskBoxTest, EnterSendsAndAPendingReplyShowsThinkingAndTheSpinner) {
  fake.replyText(QStringLiteral("Yes, at 9."));
  // The spaces at both ends are there to be trimmed: the turn must hold the bare question, and the
  // field must be empty once it is sent.
  type(QStringLiteral("  Is the dentist tomorrow?  "));
  enter();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !chat->busy() && chat->turns().size() == 2; }, 10000));
  settle();
  EXPECT_EQ(chat->turns().first()->text, QStringLiteral("Is the dentist tomorrow?"));
  EXPECT_TRUE(box()->field()->text().isEmpty());
  ASSERT_TRUE(box()->panel()->isVisible());
  EXPECT_FALSE(box()->thinking()->isVisible());
  EXPECT_EQ(box()->answerText()->toPlainText(), QStringLiteral("Yes, at 9."));

  // The next one is held: "Thinking…" despite the older reply, the spinner instead of the send button.
  fake.answerChat({.hold = true});
  type(QStringLiteral("And the time?"));
  enter();
  settle();
  // The held reply keeps the chat busy until releaseHeld(), so no waiting is needed; the checks
  // below mean nothing unless this holds.
  ASSERT_TRUE(chat->busy());
  EXPECT_TRUE(box()->thinking()->isVisible());
  EXPECT_FALSE(box()->answerText()->isVisible());
  EXPECT_TRUE(box()->spinner()->isVisible());
  EXPECT_FALSE(box()->sendButton()->isVisible());
  // The panel's question is already the new one, although the last finished reply belongs to the
  // question before it.
  EXPECT_EQ(box()->snapshot().question->text, QStringLiteral("And the time?"));

  // Enter while busy: nothing sent, the text stays.
  type(QStringLiteral("One more thing"));
  enter();
  settle();
  EXPECT_EQ(box()->field()->text(), QStringLiteral("One more thing"));
  // Two turns from the first exchange and one for the held question make 3; the refused Enter adds
  // none.
  EXPECT_EQ(chat->turns().size(), 3);

  // When the reply ends, the send button returns, but the text typed meanwhile is neither sent nor
  // cleared. It waits for another Enter.
  releaseHeld();
  settle();
  EXPECT_FALSE(box()->spinner()->isVisible());
  EXPECT_TRUE(box()->sendButton()->isVisible());
  EXPECT_FALSE(box()->thinking()->isVisible());
  EXPECT_EQ(box()->field()->text(), QStringLiteral("One more thing"));
}

TEST_F(WidgetAskBoxTest, ABlankQuestionDoesNothing) {
  type(QStringLiteral("   "));
  enter();
  settle();
  EXPECT_TRUE(chat->turns().isEmpty());
  EXPECT_FALSE(box()->panel()->isVisible());
  // An empty chat alone would not prove that nothing went out, so the provider's own list of
  // requests is checked too.
  EXPECT_TRUE(fake.requests().isEmpty());
}

TEST_F(WidgetAskBoxTest, AReplyOfActionsOnlyShowsCompactCards) {
  // The reply has no prose, only two actions, so the box has to supply its own line above the
  // cards.
  fake.replyText(withActions({}, QStringLiteral(R"([{"type":"note","title":"Ideas"},{"type":"shop","items":["milk"]}])")));
  type(QStringLiteral("Note ideas and get milk"));
  enter();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !chat->busy() && chat->turns().size() == 2; }, 10000));
  settle();
  EXPECT_EQ(box()->answerText()->toPlainText(), QStringLiteral("Here is what I can do:"));
  ASSERT_NE(box()->cards(), nullptr);
  EXPECT_EQ(box()->cards()->cards().size(), 2);
  EXPECT_TRUE(box()->cards()->doAll()->isVisible());

  // Carried out from the panel: the same cards follow the result.
  AiActionCards* cards = box()->cards();
  cards->cards()[0]->button()->click();
  settle();
  EXPECT_TRUE(last()->isDone(0));
  // The pointer was taken before the click: the cards are updated in place, not replaced by new
  // ones.
  EXPECT_EQ(box()->cards(), cards);
  EXPECT_FALSE(cards->cards()[0]->button()->isVisible());
}

TEST_F(WidgetAskBoxTest, CloseHidesThePanelAndKeepsTheChatUntilTheNextQuestion) {
  fake.replyText(QStringLiteral("Done."));
  type(QStringLiteral("Hello"));
  enter();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !chat->busy(); }, 10000));
  settle();
  ASSERT_TRUE(box()->panel()->isVisible());

  QTest::keyClick(box()->field(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(box()->panel()->isVisible());
  EXPECT_FALSE(box()->field()->hasFocus());
  // Closing hides the panel only; the question and its reply are still in the chat.
  EXPECT_EQ(chat->turns().size(), 2);

  // A rebuild of the card keeps it closed; the next question opens it again.
  fx.state().updateSettings([](Settings&) {});
  settle();
  EXPECT_FALSE(box()->panel()->isVisible());
  type(QStringLiteral("Again"));
  enter();
  // The two turns kept from before plus the new question and reply make 4, so closing did not
  // start a new chat.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !chat->busy() && chat->turns().size() == 4; }, 10000));
  settle();
  EXPECT_TRUE(box()->panel()->isVisible());

  box()->findChild<QPushButton*>(QStringLiteral("widgetAskClose"))->click();
  settle();
  EXPECT_FALSE(box()->panel()->isVisible());
  box()->findChild<QPushButton*>(QStringLiteral("widgetAskOpen"))->click();
  // The list is not cleared in this test, so the equality also shows that asking and closing took
  // no desktop step.
  EXPECT_EQ(desktop.calls, QStringList{QStringLiteral("enterApp assistant")});
}

TEST_F(WidgetAskBoxTest, TheTypedTextAndThePanelSurviveTheCardsRebuilds) {
  // Holding the reply keeps the panel in its pending state across the rebuilds below.
  fake.answerChat({.hold = true});
  type(QStringLiteral("Plan my week"));
  enter();
  type(QStringLiteral("half a thought"));
  // Two occasions for a rebuild: a minute passes, and the settings are updated without any change
  // to them.
  fx.f.time.advance(minutes(1));
  fx.state().updateSettings([](Settings&) {});
  settle();
  EXPECT_EQ(box()->field()->text(), QStringLiteral("half a thought"));
  EXPECT_TRUE(box()->panel()->isVisible());
  // Lets the pending reply finish before the fixture is taken down.
  releaseHeld();
}

TEST_F(WidgetAskBoxTest, TextSizesFollowTheWidgetsScale) {
  fake.replyText(QStringLiteral("Sure."));
  type(QStringLiteral("Hi"));
  enter();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !chat->busy(); }, 10000));
  // The scale changes after the reply is on screen, so text that is already showing has to follow
  // it.
  fx.state().updateSettings([](Settings& s) { s.widgetFontScale = 1.5; });
  settle();
  // At scale 1 these are 13 and 12.5 pixels: 13 × 1.5 = 19.5 and 12.5 × 1.5 = 18.75.
  EXPECT_DOUBLE_EQ(box()->snapshot().fieldSize, 19.5);
  EXPECT_DOUBLE_EQ(box()->snapshot().answerSize, 18.75);
  // The font stores points, so 19.5 pixels come back by way of 14.625 points; the tolerance covers
  // that conversion.
  EXPECT_NEAR(askBoxPixels(box()->field()->font()), 19.5, 0.01);
  EXPECT_NEAR(askBoxPixels(box()->answerText()->font()), 18.75, 0.01);
  // "Thinking…" is not needed once the reply is in, yet its font must follow the scale too, ready
  // for the next question.
  EXPECT_NEAR(askBoxPixels(box()->thinking()->font()), 18.75, 0.01);
}

// A blank question and a busy chat both give nullopt, not an empty string, and busy wins even over
// a question that could be sent.
TEST(AskBoxQuestion, BlankOrBusySendsNothing) {
  EXPECT_EQ(askBoxQuestion(QStringLiteral("  hi "), false), QStringLiteral("hi"));
  EXPECT_EQ(askBoxQuestion(QStringLiteral(" \n "), false), std::nullopt);
  EXPECT_EQ(askBoxQuestion(QStringLiteral("hi"), true), std::nullopt);
}

}  // namespace
}  // namespace mp
