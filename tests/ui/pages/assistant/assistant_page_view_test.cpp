// The assistant page over a real chat whose provider is a FakeAiProvider on loopback.
#include "ui/pages/assistant/assistant_page_view.h"

#include "core/dictation/dictation.h"
#include "support/assistant_fixture.h"
#include "support/fakes/fake_recogniser.h"
#include "support/qstring_printer.h"
#include "ui/kit/section_label.h"
#include "ui/pages/assistant/assistant_composer.h"
#include "ui/pages/assistant/assistant_turn_view.h"
#include "ui/pages/assistant/pindle_actions_view.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Works the assistant page through its own widgets and checks what changes on the page, in the
// chat, in the settings and in the requests the fake provider received. The chat belongs to the
// fixture and a page is a view of it, so a test can ask before it opens a page, or open several
// over one chat. A reply is queued on the fake before the question that uses it. Updates come
// through the event loop, so tests settle or wait before they read the page.
class AssistantPageTest : public testing::Test, protected AssistantFixture {
 protected:
  AssistantPageTest() {
    page_context.view = fx.context;
    // Records where the page asks to go instead of going there.
    page_context.go = [this](const QString& request) { went << request; };
  }

  // A page shown as its own window of `width`, the question handed over, if any.
  std::unique_ptr<AssistantPage> open(int width = 1000, std::optional<QString> prompt = std::nullopt) {
    auto page = std::make_unique<AssistantPage>(page_context);
    // Set before the page is shown, so the prompt is already there when the first events run.
    if (prompt) page->setProperty("askPrompt", *prompt);
    page->resize(width, 700);
    page->show();
    settle();
    return page;
  }
  // Gives the event loop a fixed number of turns, enough for queued updates but no promise that a
  // reply has arrived. Use waitIdle() or qWaitFor() for anything that depends on the provider.
  static void settle() {
    for (int i = 0; i < 4; ++i) ViewFixture::nextTurn();
  }
  // A timeout here fails the test but returns just from this helper, so the lines after the call
  // still run.
  void waitIdle() { ASSERT_TRUE(QTest::qWaitFor([this] { return !chat->busy(); }, 10000)); }
  // Lists the turns that have a view, which in a long chat can be fewer than the chat holds.
  static QStringList texts(const AssistantPage& page) {
    QStringList out;
    for (const AssistantTurnView* v : page.turnViews()) out << v->text()->text();
    return out;
  }

  // Read when open() builds a page, so changes to it, such as adding dictation, must come first.
  PageContext page_context;
  QStringList went;
};

TEST_F(AssistantPageTest, ABlankTextIsNotSentAndStaysInTheComposer) {
  auto page = open();
  page->composer()->setPlainText(QStringLiteral("   "));
  page->sendButton()->click();
  settle();
  EXPECT_TRUE(chat->turns().isEmpty());
  EXPECT_EQ(page->composer()->toPlainText(), "   ");
  // The empty chat alone would not show that nothing went out; this checks the provider's side.
  EXPECT_TRUE(fake.requests().isEmpty());
}

TEST_F(AssistantPageTest, TheCustomProviderIsConnectedWithoutAKey) {
  auto page = open();
  EXPECT_EQ(page->snapshot().body, AssistantPageSnapshot::Body::suggestions);
  EXPECT_TRUE(page->composer()->isEnabled());
  EXPECT_TRUE(page->sendButton()->isEnabled());
  EXPECT_EQ(page->chooser()->currentText(), "Other / local (OpenAI-compatible)");
  ASSERT_EQ(page->suggestions().size(), 5);
  fake.replyText(QStringLiteral("Here is your day."));
  // A click on a suggestion sends its text as a question, which is why "Plan my day" is the first
  // turn below.
  page->suggestions()[0]->click();
  waitIdle();
  settle();
  EXPECT_EQ(texts(*page), (QStringList{"Plan my day", "Here is your day."}));
  // The cast gives both sides the same pointer type for the comparison.
  EXPECT_EQ(page->body()->currentWidget(), static_cast<QWidget*>(page->turnsScroll()));
  EXPECT_TRUE(fake.faults().isEmpty()) << fake.faults().join("; ").toStdString();
}

TEST_F(AssistantPageTest, NotConnectedShowsTheConnectBlockWhileChooserAndChipsWork) {
  fx.state().updateSettings([](Settings& s) { s.aiDefault = AiProvider::gemini; });
  fake.replyText(QStringLiteral("Hi"));
  // Leaves a turn in the chat, so the test shows that the connect block takes precedence over
  // existing turns; they appear once a connected provider is chosen below.
  ask(QStringLiteral("An earlier question"));
  auto page = open();
  EXPECT_EQ(page->snapshot().body, AssistantPageSnapshot::Body::connect);
  EXPECT_EQ(page->body()->currentIndex(), 0);
  EXPECT_EQ(page->findChild<EmptyHint*>()->findChild<QLabel*>(QStringLiteral("title"))->text(),
            "Connect your own Gemini (Google)");
  EXPECT_FALSE(page->composer()->isEnabled());
  EXPECT_FALSE(page->micButton()->isEnabled());
  EXPECT_FALSE(page->sendButton()->isEnabled());
  page->openConnections()->click();
  EXPECT_EQ(went, QStringList{"settings:ai"});

  // Makes sure the setting starts as on, so that the click is seen to change it.
  ASSERT_TRUE(fx.settings().aiIncludeNotes);
  page->chips()[1]->click();
  EXPECT_FALSE(fx.settings().aiIncludeNotes);
  EXPECT_EQ(page->chips()[3]->toolTip(),
            "Pindle carries out the changes it suggests straight away, without a \"Do it\" button");

  page->chooser()->setCurrentIndex(4);
  // Qt sends activated() when a user picks an entry, not when code sets the index, so the test has
  // to send it itself.
  emit page->chooser()->activated(4);
  settle();
  EXPECT_EQ(fx.settings().aiDefault, AiProvider::custom);
  EXPECT_EQ(page->snapshot().body, AssistantPageSnapshot::Body::turns);
  EXPECT_TRUE(page->composer()->isEnabled());
}

TEST_F(AssistantPageTest, AHeldReplyShowsThinkingAndNewChatStillClears) {
  fake.answerChat({.hold = true});
  auto page = open();
  page->composer()->setPlainText(QStringLiteral("hello"));
  page->sendButton()->click();
  settle();
  ASSERT_TRUE(chat->busy());
  EXPECT_TRUE(page->composer()->toPlainText().isEmpty());
  EXPECT_TRUE(page->thinkingRow()->isVisible());
  EXPECT_FALSE(page->sendButton()->isEnabled());
  // The default width of 1000 gives the wide layout, where the button with text is the one on
  // show.
  ASSERT_TRUE(page->newChatText()->isVisible());
  EXPECT_TRUE(page->newChatText()->isEnabled());
  page->newChatText()->click();
  settle();
  EXPECT_TRUE(chat->turns().isEmpty());
  // Released after the chat was cleared, then waited for, so that no request is left open when the
  // fixture goes.
  releaseHeld();
  waitIdle();
}

TEST_F(AssistantPageTest, TheLayoutIsWideFrom900) {
  fake.replyText(QStringLiteral("Hi"));
  ask(QStringLiteral("hello"));
  struct Width {
    int width;
    bool wide;
    const char* hint;
  };
  // The two widths sit on either side of the limit, so a change of one pixel has to switch the
  // whole layout.
  for (const Width w : {Width{899, false, "Ask or tell Pindle anything…"},
                        Width{900, true, "Ask anything, or tell Pindle what to change…"}}) {
    auto page = open(w.width);
    EXPECT_EQ(page->snapshot().wide, w.wide) << w.width;
    EXPECT_EQ(page->composer()->placeholderText(), w.hint);
    // The narrow button shows no text, so its tooltip carries the word instead.
    EXPECT_EQ(page->sendButton()->text(), w.wide ? "Send" : "");
    EXPECT_EQ(page->sendButton()->toolTip(), w.wide ? "" : "Send");
    EXPECT_EQ(page->newChatText()->isVisible(), w.wide);
    EXPECT_EQ(page->newChatIcon()->isVisible(), !w.wide);
    EXPECT_EQ(page->newChatIcon()->toolTip(), "New chat");
    // In the header beside the title when wide, on a row of its own when narrow.
    const int below = page->chooser()->mapTo(page.get(), QPoint()).y() - page->speakToggle()->mapTo(page.get(), QPoint()).y();
    // Half the toggle's height is the tolerance, since controls on one row need not share the same
    // top edge. With a toggle 32 high, a chooser 4 lower counts as the same row, and one 40 lower
    // as a row below.
    EXPECT_EQ(below > page->speakToggle()->height() / 2, !w.wide) << w.width << " " << below;
  }
}

TEST_F(AssistantPageTest, TheReadAloudToggleFollowsTheSetting) {
  auto page = open();
  EXPECT_EQ(page->speakToggle()->toolTip(), "Read replies aloud");
  EXPECT_FALSE(page->speakToggle()->isChecked());
  page->speakToggle()->click();
  settle();
  EXPECT_TRUE(fx.settings().aiSpeakReplies);
  EXPECT_TRUE(page->speakToggle()->isChecked());
  EXPECT_EQ(page->speakToggle()->toolTip(), "Stop reading replies aloud");
}

TEST_F(AssistantPageTest, EveryTurnButTheUsersReadsAloudCleaned) {
  fake.replyText(QStringLiteral("## **Bold** _plan_ `code` > quote"));
  ask(QStringLiteral("first"));
  // A failed request becomes a turn too, marked with a warning sign, and it can be read aloud like
  // an answer. With two questions that makes four views: 0 and 2 are the user's, 1 is the answer
  // and 3 the error.
  fake.answerChat({.status = 500, .body = "{}"});
  ask(QStringLiteral("second"));
  auto page = open();
  const auto views = page->turnViews();
  ASSERT_EQ(views.size(), 4);
  EXPECT_EQ(views[0]->readAloud(), nullptr);
  EXPECT_EQ(views[2]->readAloud(), nullptr);
  ASSERT_NE(views[3]->readAloud(), nullptr);
  EXPECT_TRUE(views[3]->text()->text().startsWith("⚠ "));
  views[1]->readAloud()->click();
  // Either voice may do the speaking, so the two lists are joined.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !(fx.voice.system.spoken + fx.voice.cloud.spoken).isEmpty(); }, 5000));
  // The marks are taken out but the spaces around them stay: "## " leaves the space at the start,
  // and "> " leaves two spaces before "quote".
  EXPECT_EQ((fx.voice.system.spoken + fx.voice.cloud.spoken).first(), " Bold plan code  quote");
}

TEST_F(AssistantPageTest, APhraseIsDictatedAfterTheComposersText) {
  // The recogniser and the dictation are declared before the page, so they outlive it.
  FakeRecogniser recogniser;
  Dictation dictation(recogniser);
  page_context.view.services.dictation = &dictation;
  auto page = open();
  page->composer()->setPlainText(QStringLiteral("hello"));
  page->micButton()->click();
  // The second half allows for a platform that does not make the test window active, where no
  // widget can hold the focus.
  EXPECT_TRUE(page->composer()->hasFocus() || !page->isActiveWindow());
  EXPECT_EQ(recogniser.listenCalls(), 0) << "waits for the composer to take the focus";
  // The delay before listening runs on the fixture's clock, so it passes when the test moves that
  // clock on and not by real waiting.
  fx.f.time.advance(milliseconds(120));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dictation.listening(); }, 5000));
  settle();
  EXPECT_EQ(page->micButton()->toolTip(), "Stop listening");
  // An unfinished result shows in the line for dictated text; the finished one further down goes
  // into the composer.
  recogniser.sendResult(QStringLiteral("buy"), false);
  settle();
  EXPECT_EQ(page->dictatedLine()->text(), "buy");
  EXPECT_TRUE(page->dictatedLine()->isVisible());
  recogniser.sendResult(QStringLiteral("buy milk"), true);
  settle();
  // Dictation starts a phrase with a capital.
  EXPECT_EQ(page->composer()->toPlainText(), "hello Buy milk");
  // With the composer empty, the next phrase goes in without the space that separated "hello" from
  // "Buy milk".
  page->composer()->clear();
  recogniser.sendResult(QStringLiteral("eggs"), true);
  settle();
  EXPECT_EQ(page->composer()->toPlainText(), "Eggs");
  page.reset();
  recogniser.sendResult(QStringLiteral("late"), true);  // reaches no page
  settle();
}

TEST_F(AssistantPageTest, APromptIsSentOncePerPageAndWaitsInTheComposerWhileBusy) {
  fake.replyText(QStringLiteral("Summary."));
  auto page = open(1000, QStringLiteral("Summarise this mail"));
  waitIdle();
  // Hands the same prompt over again; the single request counted below shows that it was not sent
  // twice.
  page->setProperty("askPrompt", QStringLiteral("Summarise this mail"));
  settle();
  waitIdle();
  EXPECT_EQ(fake.requests().size(), 1);
  EXPECT_EQ(chat->turns().first()->text, "Summarise this mail");

  fake.answerChat({.hold = true});
  ask(QString());  // nothing
  // Sent without waiting for the answer, so the chat is busy when the second page opens with a
  // prompt of its own.
  chat->send(QStringLiteral("Still thinking about this"));
  settle();
  ASSERT_TRUE(chat->busy());
  auto second = open(1000, QStringLiteral("Ask about the other mail"));
  EXPECT_EQ(second->composer()->toPlainText(), "Ask about the other mail");
  EXPECT_EQ(chat->turns().last()->text, "Still thinking about this");
  releaseHeld();
  waitIdle();
}

TEST_F(AssistantPageTest, ATurnArrivingKeepsTheComposerAndTheOpenChooser) {
  fake.replyText(QStringLiteral("First answer"));
  ask(QStringLiteral("first"));
  auto page = open();
  page->activateWindow();
  (void)QTest::qWaitForWindowActive(page.get());
  page->composer()->setFocus();
  page->composer()->setPlainText(QStringLiteral("draft text"));
  QTextCursor cursor = page->composer()->textCursor();
  // A position inside the text shows up a composer that was refilled, since setting its text again
  // would move the cursor.
  cursor.setPosition(3);
  page->composer()->setTextCursor(cursor);
  // Kept to compare by address later: the view of an old turn has to be the same object, not a new
  // one with the same text.
  AssistantTurnView* firstView = page->turnViews()[1];
  page->chooser()->showPopup();
  ASSERT_TRUE(page->chooser()->view()->isVisible());

  fake.replyText(withActions(QStringLiteral("Second answer"), QStringLiteral(R"([{"type":"note","title":"A"}])")));
  ask(QStringLiteral("second"));
  settle();
  ASSERT_EQ(page->turnViews().size(), 4);
  EXPECT_EQ(page->turnViews()[1], firstView) << "kept by turn";
  EXPECT_EQ(page->composer()->toPlainText(), "draft text");
  EXPECT_EQ(page->composer()->textCursor().position(), 3);
  // An open popup may hold the focus in place of the composer, so either is accepted.
  EXPECT_TRUE(page->composer()->hasFocus() || page->chooser()->view()->isVisible());
  EXPECT_TRUE(page->chooser()->view()->isVisible());
  page->chooser()->hidePopup();
  EXPECT_EQ(page->turnViews()[3]->cards()->cards().size(), 1);
}


TEST_F(AssistantPageTest, ALongChatBuildsItsNewestTurnsAndOlderOnesAsTheyAreScrolledTo) {
  QStringList all;
  for (int i = 0; i < 40; ++i) {
    // Questions and answers alternate in the list, 80 texts in the end, so the entry before the
    // last is the question to ask.
    all << QStringLiteral("Question %1").arg(i) << QStringLiteral("Answer %1").arg(i);
    fake.replyText(all.last());
    ask(all[all.size() - 2]);
  }
  auto page = open();
  QScrollBar* bar = page->turnsScroll()->verticalScrollBar();
  QWidget* viewport = page->turnsScroll()->viewport();
  // The maximum must be above 0 as well, because a bar that has not been laid out yet has value
  // and maximum both at 0.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 5000))
      << "scrolled to the newest answer";
  const QStringList first = texts(*page);
  EXPECT_LT(first.size(), all.size() / 2);
  // The built views must be an unbroken run that ends at the newest turn.
  EXPECT_EQ(first, all.mid(all.size() - first.size()));

  // At the top again and again: older turns come in above, and what showed stays where it was.
  while (page->turnViews().size() < all.size()) {
    // The first view serves as a marker: when another one is first, older turns have come in, and
    // the marker must return to the height it had in the viewport. If none arrive, the assertion
    // ends the test, so the loop cannot run on for ever.
    AssistantTurnView* top = page->turnViews().first();
    bar->setValue(0);
    const int y = top->mapTo(viewport, QPoint()).y();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->turnViews().first() != top; }, 5000)) << page->turnViews().size();
    settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return top->mapTo(viewport, QPoint()).y() == y; }, 2000))
        << top->mapTo(viewport, QPoint()).y() << " instead of " << y;
  }
  EXPECT_EQ(texts(*page), all);

  // Back at the newest, a new answer drops the oldest bubbles, but not one with a selection.
  page->turnViews()[10]->text()->setSelection(0, 8);
  bar->setValue(bar->maximum());
  settle();
  all << QStringLiteral("Question 40") << QStringLiteral("Answer 40");
  fake.replyText(all.last());
  ask(all[all.size() - 2]);
  settle();
  // Of the 82 texts the oldest ten are dropped, and dropping stops at the view with the selection.
  EXPECT_EQ(texts(*page), all.mid(10));
  EXPECT_EQ(page->turnViews().first()->text()->selectedText(), "Question");
  // A selection of no length clears it, so the next answer is free to drop this view and those
  // after it.
  page->turnViews().first()->text()->setSelection(0, 0);
  all << QStringLiteral("Question 41") << QStringLiteral("Answer 41");
  fake.replyText(all.last());
  ask(all[all.size() - 2]);
  settle();
  // With 84 texts in the chat, fewer than 42 views may be left, and they must again be the newest
  // ones in order.
  EXPECT_LT(page->turnViews().size(), all.size() / 2);
  EXPECT_EQ(texts(*page), all.mid(all.size() - page->turnViews().size()));
}

}  // namespace
}  // namespace mp::test
