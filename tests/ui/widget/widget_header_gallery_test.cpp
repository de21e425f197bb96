// Renders the desktop widget's header (quiet, muted), its options and
// sections menus open over the card, and the ask box's panel (thinking, and
// a reply with two cards) in both palettes at 320 wide and scales 1 and 1.5,
// into PNGs under the build folder for a person to look at.
#include "core/settings/settings.h"
#include "support/assistant_fixture.h"
#include "support/gallery.h"
#include "support/state_items.h"
#include "ui/kit/qt_presenter.h"
#include "ui/widget/ask_box_view.h"
#include "ui/widget/widget_header_actions.h"
#include "ui/widget/widget_header_view.h"
#include "ui/widget/widget_view.h"

#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;
using test::hold;

// Draws every scene on four cards, two palettes at two scales each, and saves a picture at each
// point of interest. The constructor seeds the reminders once; each() then builds a presenter for
// every palette and a new view for every scale, and hands the view to the test with a tag for the
// file names. State and chat outlive the views, so a test puts back the voice or empties the chat
// before the next card. A menu is a window of its own that a grab of the card leaves out, so
// saveWithMenu() joins the two pictures.
class WidgetHeaderGallery : public testing::Test, public test::AssistantFixture {
 protected:
  WidgetHeaderGallery() {
    AppState& s = fx.state();
    s.updateSettings([](Settings& st) { st.use24h = false; });
    hold(s, {.title = QStringLiteral("Water the plants"), .due = dayAt(0, 8), .done = true});
    hold(s, {.title = QStringLiteral("Call the dentist about the crown"), .due = dayAt(0, 16)});
    hold(s, {.title = QStringLiteral("Pick up the parcel"), .due = dayAt(0, 17, 30)});
    hold(s, {.title = QStringLiteral("Renew the parking permit"), .due = dayAt(1, 10)});
    for (const char* t : {"Book the car service", "Sort the photos", "Fix the shelf"})
      hold(s, {.title = QString::fromUtf8(t)});
  }
  // The theme was applied to the whole application, so a dark one built from default settings is
  // left for the tests that follow.
  ~WidgetHeaderGallery() override { applyTheme(*qApp, buildTheme(Settings{}, Brightness::dark)); }

  static void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  }
  // Every palette and scale, with a card of 320 × 460 drawn with the real presenter.
  void each(const std::function<void(WidgetView&, const QString&)>& draw) {
    test::inBothPalettes(theme, current, fx.context, [&](const QString& tag) {
      // Lives for one palette. The context points at it, and the views that use it are destroyed
      // earlier, at the end of each round of the scale loop.
      QtPresenter presenter(theme);
      current.presenter = &presenter;
      for (const double scale : {1.0, 1.5}) {
        // Set before the view is built, so the card is laid out at this scale from the start.
        fx.state().updateSettings([scale](Settings& s) { s.widgetFontScale = scale; });
        WidgetView view(current);
        view.resize(320, 460);
        view.show();
        settle();
        draw(view, tag + (scale == 1.0 ? QStringLiteral("_s1") : QStringLiteral("_s1.5")));
      }
    });
  }
  // The card with the menu open over it, as one picture.
  static void saveWithMenu(WidgetView& view, const QString& name) {
    QMenu* menu = nullptr;
    // The menu may appear some turns after it was asked for, so it is looked up again by its
    // object name until it is visible.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          menu = view.findChild<QMenu*>(QStringLiteral("menu"));
          return menu && menu->isVisible();
        },
        10000));
    const QPixmap card = view.grab();
    const QPixmap popup = menu->grab();
    // Both positions are on the screen; their difference is the menu's place measured from the
    // card's top left corner.
    const QPoint at = menu->pos() - view.mapToGlobal(QPoint(0, 0));
    // Covers card and menu wherever the menu lies. With the menu at (-30, 40) the area starts at
    // (-30, 0), so the card is drawn at x = 30 and the menu at x = 0.
    const QRect all = QRect(QPoint(0, 0), card.size()).united(QRect(at, popup.size()));
    QPixmap canvas(all.size());
    canvas.fill(Qt::transparent);
    {
      // The block ends the painter before the canvas is saved.
      QPainter p(&canvas);
      p.drawPixmap(-all.topLeft(), card);
      p.drawPixmap(at - all.topLeft(), popup);
    }
    QDir().mkpath(test::galleryFolder());
    ASSERT_TRUE(canvas.save(test::galleryFolder() + QLatin1Char('/') + name + QStringLiteral(".png")));
    // The next menu is looked up by the same object name, so this one has to be gone by then.
    menu->close();
    settle();
  }

  Theme theme;
  ViewContext current;
};

TEST_F(WidgetHeaderGallery, TheHeaderQuietAndMuted) {
  each([&](WidgetView& view, const QString& tag) {
    fx.state().updateSettings([](Settings& s) { s.voiceQuietUntil = dayAt(1, 7).ms(); });
    settle();
    EXPECT_TRUE(view.header()->voiceButton()->isVisible());
    test::saveToGallery(&view, QStringLiteral("widget_header_quiet_") + tag);
    fx.state().updateSettings([](Settings& s) {
      // Quiet time is ended in the same update, so the second picture shows the mute alone.
      s.voiceQuietUntil = 0;
      s.voiceHere = VoiceHere::off;
    });
    settle();
    test::saveToGallery(&view, QStringLiteral("widget_header_muted_") + tag);
    // The settings outlive this card; the next one must start with the voice on.
    fx.state().updateSettings([](Settings& s) { s.voiceHere = VoiceHere::all; });
  });
}

TEST_F(WidgetHeaderGallery, BothMenusOpenOverTheCard) {
  each([&](WidgetView& view, const QString& tag) {
    QToolButton* options = view.header()->optionsButton();
    // The button's bottom left corner in screen coordinates, where both menus are opened.
    const QPoint under = options->mapToGlobal(options->rect().bottomLeft());
    view.headerActions()->openOptions(under);
    saveWithMenu(view, QStringLiteral("widget_menu_options_") + tag);
    view.headerActions()->openSections(under);
    saveWithMenu(view, QStringLiteral("widget_menu_sections_") + tag);
  });
}

TEST_F(WidgetHeaderGallery, TheAskPanelThinkingAndWithTwoCards) {
  each([&](WidgetView& view, const QString& tag) {
    WidgetAskBox* box = view.askBox();
    // Held, so the panel stays at "Thinking…" until its picture is taken.
    fake.answerChat({.hold = true});
    box->field()->setText(QStringLiteral("Remind me to call Ann tomorrow and add milk"));
    box->send();
    settle();
    test::saveToGallery(&view, QStringLiteral("widget_ask_thinking_") + tag);
    // The second question can be sent only once the chat is no longer busy with the first.
    releaseHeld();

    // Text and two actions in one reply, so the panel shows prose with two cards under it.
    fake.replyText(withActions(QStringLiteral("Here is what I'd do for tomorrow:"), QStringLiteral(R"([
        {"type":"reminder","title":"Call Ann about the weekend","due":"2026-12-17T09:00"},
        {"type":"shop","items":["milk","eggs"]}])")));
    box->field()->setText(QStringLiteral("And plan the shopping"));
    box->send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat->busy(); }, 10000));
    settle();
    test::saveToGallery(&view, QStringLiteral("widget_ask_cards_") + tag);
    box->closeAnswer();
    // The chat is shared by all four cards; without this the next one would begin with this
    // conversation.
    chat->clear();
  });
}

}  // namespace
}  // namespace mp
