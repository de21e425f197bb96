// Renders the phone page, viewer, cards, dialogs, the Today page's phone
// section and the widget's into PNGs under the build folder, in both themes,
// for a person to look at.
#include "core/phone/phone_hub.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/fakes/fake_openers.h"
#include "support/gallery.h"
#include "support/temp_store.h"
#include "support/view_fixture.h"
#include "ui/pages/phone/phone_page_view.h"
#include "ui/pages/phone/phone_viewer.h"
#include "ui/pages/today/today_view.h"
#include "ui/phone/phone_card.h"
#include "ui/phone/phone_card_grid.h"
#include "ui/phone/phone_choices_dialog.h"
#include "ui/phone/phone_picture.h"
#include "ui/phone/phone_read_out_dialog.h"
#include "ui/phone/phone_sections.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// A doorbell camera's frame: a sky, a path and a door.
QByteArray snapshotJpeg(int seed) {
  QImage image(1280, 720, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, 720);
  // The seed shifts the sky so that the snapshots can be told apart: seed 0 starts with a red of
  // 60, seed 2 with 100. Seeds up to 9 stay inside QColor's 0 to 255; 10 would ask for 260.
  sky.setColorAt(0, QColor(60 + seed * 20, 90, 140));
  sky.setColorAt(1, QColor(200, 170 - seed * 10, 120));
  p.fillRect(image.rect(), sky);
  p.setBrush(QColor(90, 60, 40));
  p.drawRect(520, 200, 240, 420);
  p.setBrush(QColor(140, 140, 130));
  p.drawPolygon(QPolygon({QPoint(400, 720), QPoint(560, 620), QPoint(720, 620), QPoint(880, 720)}));
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 85);
  return bytes;
}

QByteArray iconPng() {
  QImage image(96, 96, QImage::Format_ARGB32);
  image.fill(QColor(46, 160, 90));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The view context points at this fixture's own hub, so a test calls fill() first and then builds
// its widgets inside themes(), which runs the drawing under both palettes. settle() has to come
// between showing a widget and saving it, or the PNG can catch pictures that are still loading.
class PhoneGallery : public testing::Test {
 protected:
  PhoneGallery() { fx.context.services.phoneHub = &hub; }
  // The style belongs to the one QApplication and outlives the fixture, so the dark theme with
  // default settings is put back for whichever test runs next in this process.
  ~PhoneGallery() override { applyTheme(*qApp, buildTheme(Settings{}, Brightness::dark)); }

  void add(const char* app, const char* appName, const char* title, const char* text, const QByteArray& image = {},
           const char* kind = "picture") {
    // The title doubles as the key, so the titles in fill() are kept distinct.
    Json data{{"key", title}, {"app", app}, {"appName", appName}, {"title", title}, {"text", text},
              {"device", "Pixel 8"}, {"posted", fx.f.time.now().ms()}};
    if (!image.isEmpty()) {
      data["image"] = image.toBase64().toStdString();
      data["imageKind"] = kind;
    }
    ASSERT_TRUE(await(hub.receive(std::move(data))));
    // The eight calls in fill() spread the posting times: when drawing starts, the newest item is
    // 17 minutes old and the oldest 8 × 17 = 136.
    fx.f.time.advance(minutes(17));
  }

  // Newest last: a doorbell picture, a chat, a code, mail, an app icon and more.
  void fill() {
    // The order matters to the tests that pick by position. hub.recent() lists the newest first,
    // so the last call here becomes index 0, a picture, and the chat before it index 1, which has
    // none.
    add("com.ring", "Ring", "Motion at your Front Door", "There is motion at your Front Door.", snapshotJpeg(0));
    add("org.telegram.messenger", "Telegram", "Anna", "Running ten minutes late, save me a seat\nand a coffee please!");
    add("com.bank.app", "Bank & Co", "Your sign-in code", "Your code is 482913. It expires in 10 minutes.");
    add("com.google.android.gm", "Gmail", "Invoice December", "");
    add("com.spotify.music", "Spotify", "New episode", "The Daily: what happened this week", iconPng(), "icon");
    add("com.oceanwing.battery.cam", "", "Person detected", "Back garden camera", snapshotJpeg(2));
    // Markup in both title and text shows in the PNG whether a label takes it literally or as rich
    // text.
    add("org.chat", "Chat", "<img src=/etc/passwd> Bob", "Lunch tomorrow? <b>bold</b> stays plain");
    add("com.ring", "Ring", "Someone is at your Front Door", "Answer the door from the Ring app.", snapshotJpeg(1));
  }

  void themes(const std::function<void(const QString&)>& draw) { inBothPalettes(theme, current, fx.context, draw); }

  // Lets the pictures decode and the layouts settle.
  static void settle(QWidget* w) {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QTest::qWait(300);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    const QList<PhonePicture*> pictures = w->findChildren<PhonePicture*>();
    // EXPECT, not ASSERT: a picture still loading after 5 seconds fails the test, yet the PNG is
    // still saved.
    for (PhonePicture* p : pictures) EXPECT_TRUE(QTest::qWaitFor([p] { return !p->loading(); }, 5000));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  ViewFixture fx;
  TempStore store;
  PhoneHub hub{store.store, store.store->dir()};
  Theme theme;
  ViewContext current;
  FakeOpeners openers;
};

TEST_F(PhoneGallery, ThePageInGridAndListAtTwoWidths) {
  fill();
  // With the phone switched off the page carries its "Turn on" banner, so the PNGs show that as
  // well.
  fx.state().updateSettings([](Settings& s) { s.phoneEnabled = false; });
  themes([&](const QString& tag) {
    for (const bool grid : {true, false}) {
      fx.state().updateSettings([grid](Settings& s) { s.notesGrid = grid; });
      // These widths fall on either side of 600, where the page margin changes from 16 to 20. With
      // two layouts and two palettes that makes 2 × 2 × 2 = 8 files.
      for (const int width : {420, 1000}) {
        PhoneInboxPage page(PageContext{.view = current});
        // Without this attribute a plain QWidget subclass does not paint the background its style
        // sheet sets.
        page.setAttribute(Qt::WA_StyledBackground);
        page.setStyleSheet(QStringLiteral("#phonePage { background: %1; }").arg(cssColor(theme.colors.background)));
        page.resize(width, 900);
        page.show();
        settle(&page);
        saveToGallery(&page, QStringLiteral("phone_page_%1_%2_%3").arg(grid ? "grid" : "list").arg(width).arg(tag));
      }
    }
  });
}

TEST_F(PhoneGallery, TheViewerBesideAndAbove) {
  fill();
  themes([&](const QString& tag) {
    // 899 is the last width that stacks picture and text, 900 the first that puts them side by
    // side.
    for (const int width : {899, 900}) {
      PhoneViewer viewer(current, hub.recent(), 0, nullptr);
      viewer.resize(width, 640);
      viewer.show();
      settle(&viewer);
      saveToGallery(&viewer, QStringLiteral("phone_viewer_%1_%2").arg(width).arg(tag));
    }
    // Index 1 is the chat, which has no picture, so this shows the text-only layout although 1000
    // is wide enough for two sides.
    PhoneViewer text(current, hub.recent(), 1, nullptr);
    text.resize(1000, 560);
    text.show();
    settle(&text);
    saveToGallery(&text, QStringLiteral("phone_viewer_text_%1").arg(tag));
  });
}

TEST_F(PhoneGallery, CardKinds) {
  fill();
  themes([&](const QString& tag) {
    QWidget window;
    window.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    // Every card big where it can be, in the grid the sections and the page place them with.
    const QList<PhoneItemPtr> items = hub.recent();
    QList<PhoneCardEntry> entries;
    // The flag is a wish: items without an image still come out plain, and the app icon gets the
    // icon layout.
    for (const PhoneItemPtr& item : items) entries.append({item, true});
    auto* grid = new PhoneCardGrid(current, &window);
    grid->setColumnRule([](int) { return 1; }, 5);
    grid->setCards(entries, 1);
    column->addWidget(grid);
    auto* small = new PhoneCardGrid(current, &window);
    small->setColumnRule([](int) { return 1; }, 5);
    small->setCards({{items[0], false}}, 0.85);
    column->addWidget(small);
    window.resize(360, 100);
    window.show();
    settle(&window);
    // The height of 100 was only a start. The content's size is asked for after settling, when the
    // cards and pictures are in place.
    window.resize(360, window.layout()->sizeHint().height());
    settle(&window);
    saveToGallery(&window, QStringLiteral("phone_cards_%1").arg(tag));
  });
}

TEST_F(PhoneGallery, TheDialogs) {
  fill();
  fx.state().updateSettings([](Settings& s) {
    // org.gone.app has a stored choice but no notification from fill(), so the dialog's row for it
    // comes from the settings alone.
    s.phoneAppMode = {{"com.ring", "alert"}, {"org.gone.app", "todo"}};
    s.phoneQuietApps = {"com.spotify.music"};
  });
  themes([&](const QString& tag) {
    // The pairs hold factories, not widgets, so each body is built for its own window inside the
    // loop, and addWidget() hands it to that window to delete.
    for (const auto& [name, make] :
         {std::pair<const char*, std::function<QWidget*()>>{"choices", [&] { return new PhoneChoicesBody(current); }},
          {"readout", [&] { return new PhoneReadOutBody(current); }}}) {
      QWidget window;
      window.setAutoFillBackground(true);
      auto* column = new QVBoxLayout(&window);
      column->setContentsMargins(24, 22, 24, 18);
      column->addWidget(make());
      window.resize(std::string(name) == "choices" ? 480 : 420, 200);
      window.show();
      settle(&window);
      window.resize(window.width(), window.layout()->sizeHint().height());
      settle(&window);
      saveToGallery(&window, QStringLiteral("phone_dialog_%1_%2").arg(name, tag));
    }
  });
}

TEST_F(PhoneGallery, TodayAndTheWidgetSection) {
  fill();
  themes([&](const QString& tag) {
    {
      TodayPage page(PageContext{.view = current, .openers = &openers});
      page.resize(1400, 900);
      page.show();
      settle(&page);
      // Grows the page to its scrolled content so that nothing is cut off, but never below 900: a
      // content height of 700 still gives 900, one of 1300 gives 1300.
      page.resize(1400, std::max(900, page.scroll()->widget()->sizeHint().height()));
      settle(&page);
      saveToGallery(&page, QStringLiteral("phone_today_1400_%1").arg(tag));
    }
    QWidget window;
    window.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(12, 12, 12, 12);
    auto* section = new PhoneWidgetSection(current, [] {}, &window);
    section->setScale(0.9);
    column->addWidget(section);
    column->addStretch(1);
    window.resize(340, 200);
    window.show();
    settle(&window);
    window.resize(340, window.layout()->sizeHint().height());
    settle(&window);
    saveToGallery(&window, QStringLiteral("phone_widget_section_%1").arg(tag));
  });
}

}  // namespace
}  // namespace mp::test
