// Renders the assistant page and its action cards in both palettes into PNGs
// under the build folder, for a person to look at.
#include "support/assistant_fixture.h"
#include "support/gallery.h"
#include "support/state_items.h"
#include "ui/pages/assistant/assistant_composer.h"
#include "ui/pages/assistant/assistant_page_view.h"
#include "ui/pages/assistant/pindle_actions_view.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Draws the assistant page and its compact action cards over a chat with scripted replies, one
// picture for each theme and width. A test first brings the chat into the condition it wants to
// show, then shoot() builds a new page over that same chat for each picture, so the questions are
// asked once. Most of the work is waiting for the page to settle before it is grabbed.
class AssistantGallery : public testing::Test, protected AssistantFixture {
 protected:
  AssistantGallery() {
    fx.f.time.advanceTo(dayAt(0, 9, 30));
    fx.state().updateSettings([](Settings& s) { s.use24h = false; });
    // The delete action in cardsChat() names this id, so its card has a real item to show.
    hold(fx.state(), Reminder{.id = QStringLiteral("r-rent"), .title = QStringLiteral("Pay rent")});
  }
  // Themes apply to the whole application, so the dark one is put back for whatever test runs
  // next.
  ~AssistantGallery() override { applyTheme(*qApp, buildTheme(Settings{}, Brightness::dark)); }

  // Assigns to the member instead of a local, so pointers to theme stay valid. What draw builds
  // must be gone when it returns, as the next pass changes the theme under it.
  void themes(const std::function<void(const QString&)>& draw) {
    for (const Brightness b : {Brightness::light, Brightness::dark}) {
      theme = buildTheme(Settings{}, b);
      applyTheme(*qApp, theme);
      draw(b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
  }
  void shoot(const QString& name, int width, const std::function<void(AssistantPage&)>& before = {}) {
    themes([&](const QString& tag) {
      PageContext context;
      // Copies the fixture's context and then points it at the theme being drawn. It is declared
      // before the window, so it outlives the page.
      context.view = fx.context;
      context.view.theme = &theme;
      QWidget window;
      window.setAutoFillBackground(true);
      auto* column = new QVBoxLayout(&window);
      column->setContentsMargins(0, 0, 0, 0);
      auto* page = new AssistantPage(context, &window);
      column->addWidget(page);
      window.resize(width, 760);
      window.show();
      // Lets the page lay itself out before the hook touches it; the second round takes in what
      // the hook changed.
      for (int i = 0; i < 6; ++i) ViewFixture::nextTurn();
      if (before) before(*page);
      for (int i = 0; i < 6; ++i) ViewFixture::nextTurn();
      QTest::qWait(300);  // the scroll to the end
      saveToGallery(&window, QStringLiteral("assistant_%1_%2_%3").arg(name).arg(width).arg(tag));
    });
  }
  // A question with an answer of four actions: two done, one failed, one waiting.
  void cardsChat() {
    fake.replyText(QStringLiteral("Sure, I've planned that for you."));
    ask(QStringLiteral("Plan my day"));
    fake.replyText(withActions(QStringLiteral("Here is what I suggest for the weekend:"), QStringLiteral(R"([
        {"type":"reminder","title":"Call the plumber about the dripping kitchen tap","due":"2026-12-17T09:00",
         "kind":"followup","meta":{"about":"x","who":"Mario's Plumbing"}},
        {"type":"shop","items":["milk","eggs","bread","butter","apples","coffee","rice"]},
        {"type":"done","id":"r-missing"},
        {"type":"delete","id":"r-rent"}])")));
    ask(QStringLiteral("Sort out the weekend and buy what we need for breakfast"));
    // The third action names r-missing, which the fixture does not add, so it fails. Action 3 is
    // left alone and keeps waiting.
    chat->apply(last(), 0);
    chat->apply(last(), 1);
    chat->apply(last(), 2);
  }

  Theme theme;
};

TEST_F(AssistantGallery, NotConnected) {
  fx.state().updateSettings([](Settings& s) { s.aiDefault = AiProvider::claude; });
  // The page becomes wide at 900, so 899 shows the narrow layout at its widest and 1200 the wide
  // one.
  for (const int width : {899, 1200}) shoot(QStringLiteral("not_connected"), width);
}

TEST_F(AssistantGallery, Suggestions) {
  for (const int width : {899, 1200}) shoot(QStringLiteral("suggestions"), width);
}

TEST_F(AssistantGallery, Pending) {
  fake.replyText(QStringLiteral("Good morning! You have three things due today."));
  ask(QStringLiteral("What's due today?"));
  fake.answerChat({.hold = true});
  // Sent directly to the chat while the reply is held, so the pictures are taken with the chat
  // still busy.
  chat->send(QStringLiteral("And tomorrow?"));
  for (const int width : {899, 1200}) {
    shoot(QStringLiteral("pending"), width, [](AssistantPage& page) {
      page.composer()->setPlainText(QStringLiteral("Next I'd like to"));
    });
  }
  // Lets the held reply go and waits for the chat to end, so that the fixture is not torn down in
  // the middle of a request.
  releaseHeld();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !chat->busy(); }, 10000));
}

TEST_F(AssistantGallery, CardsAppliedFailedAndDoAll) {
  cardsChat();
  for (const int width : {899, 1200}) shoot(QStringLiteral("cards"), width);
}

TEST_F(AssistantGallery, CompactCards) {
  cardsChat();
  themes([&](const QString& tag) {
    QWidget box;
    box.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&box);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(new AiActionCards(*chat, last(), theme, true, &box));
    box.resize(340, 100);
    box.show();
    for (int i = 0; i < 4; ++i) ViewFixture::nextTurn();
    // The height can be asked for once the cards have been shown and laid out; the 100 above is a
    // placeholder.
    box.resize(340, box.layout()->heightForWidth(340));
    for (int i = 0; i < 4; ++i) ViewFixture::nextTurn();
    saveToGallery(&box, QStringLiteral("assistant_cards_compact_%1").arg(tag));
  });
}

}  // namespace
}  // namespace mp::test
