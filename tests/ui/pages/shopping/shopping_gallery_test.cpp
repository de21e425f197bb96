// Renders the Shopping page, the item editor and the Shopping section in both
// themes into PNGs under the build folder, for a person to look at.
#include "core/shopping/shopping.h"
#include "core/state/app_state.h"
#include "support/gallery.h"
#include "support/view_fixture.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/pages/shopping/shop_item_editor_view.h"
#include "ui/pages/shopping/shopping_page_view.h"
#include "ui/pages/shopping/shopping_section_view.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Builds one filled list per test and draws it through themes(), once for each palette. The
// pictures are not compared with anything; the tests fail only when an item to draw is not found.
class ShoppingGallery : public testing::Test {
 protected:
  ShoppingGallery() {
    Shopping& shop = *fx.state().shopping;
    // A week's list: remembered names first, so the suggestions are the user's own.
    for (const char* past : {"Oat milk", "Sourdough", "Bananas", "Greek yoghurt", "Coffee beans", "Dish soap",
                             "Cat food", "Paracetamol", "Frozen peas", "Dark chocolate"})
      shop.remove(shop.add(QString::fromUtf8(past)).first());
    // One call adds the whole list: entries are split at the commas and a leading amount becomes
    // the quantity. Several names repeat those remembered above.
    shop.add(QStringLiteral("2 l oat milk, sourdough, 6 bananas, 1 kg mince, 12 eggs, cheddar, olive oil, "
                            "2 tins of tomatoes, sparkling water, frozen peas, dish soap, toothpaste, cat food, "
                            "nappies, plasters"));
    const ShopItemPtr cheddar = shop.find(QStringLiteral("cheddar"));
    // An update writes name, quantity and note together, so the present name is passed again to
    // keep it.
    shop.update(cheddar, cheddar->name, QStringLiteral("400 g"), QStringLiteral("the mature one, not the mild"));
    // The long name tries how rows and editor cope with little room. It still begins with
    // "Bananas", by which the editor test finds it.
    shop.update(shop.find(QStringLiteral("bananas")), QStringLiteral("Bananas, ripe enough to eat this week or the next"),
                QStringLiteral("6"), QString());
    // Two ticked items give the trolley part of the page something to show.
    shop.toggle(shop.find(QStringLiteral("sparkling water")));
    shop.toggle(shop.find(QStringLiteral("olive oil")));
  }
  // The theme belongs to the whole application, so the last palette drawn would otherwise stay in
  // force for later tests in the same process.
  ~ShoppingGallery() override { applyTheme(*qApp, buildTheme(Settings{}, Brightness::dark)); }

  // The helper receives `theme` and `current`, and the drawings build their widgets from these two
  // instead of fx.context.
  void themes(const std::function<void(const QString&)>& draw) { inBothPalettes(theme, current, fx.context, draw); }
  // Handling one event can post another, such as a layout pass after a resize, so a single round
  // could save a half-arranged window.
  static void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  }

  ViewFixture fx;
  Theme theme;
  ViewContext current;
};

TEST_F(ShoppingGallery, ThePage) {
  themes([&](const QString& tag) {
    // The two widths give the page's two layouts: at 420 the add box is docked under the list, at
    // 900 it is not.
    for (const int width : {900, 420}) {
      QWidget window;
      window.setAutoFillBackground(true);
      auto* column = new QVBoxLayout(&window);
      column->setContentsMargins(0, 0, 0, 0);
      auto* page = new ShoppingPage(PageContext{.view = current}, &window);
      column->addWidget(page);
      window.resize(width, 820);
      window.show();
      settle();
      // The text ends in an unfinished piece, "c", which is what suggestions are made for. The
      // second settling lets them appear before the picture is saved.
      page->addBox()->setText(QStringLiteral("bin bags, c"));
      settle();
      saveToGallery(&window, QStringLiteral("shopping_page_%1_%2").arg(width).arg(tag));
    }
  });
}

TEST_F(ShoppingGallery, TheEmptyPage) {
  fx.state().shopping->clearAll();
  themes([&](const QString& tag) {
    QWidget window;
    window.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ShoppingPage(PageContext{.view = current}, &window));
    window.resize(900, 600);
    window.show();
    settle();
    saveToGallery(&window, QStringLiteral("shopping_page_empty_%1").arg(tag));
  });
}

TEST_F(ShoppingGallery, TheEditorSheet) {
  themes([&](const QString& tag) {
    for (const auto& [name, width] : {std::pair{"cheddar", 900}, std::pair{"bananas", 420}, std::pair{"mince", 420}}) {
      QWidget window;
      window.setAutoFillBackground(true);
      window.resize(width, 760);
      window.show();
      auto* sheet = new BottomSheet(&window, theme, QString());
      ShopItemPtr item;
      // Searches by the start of the name because the bananas were renamed, and ignores case
      // because names are stored with a capital. If several match, the last one is drawn.
      for (const ShopItemPtr& i : fx.state().shopping->items())
        if (i->name.startsWith(QString::fromLatin1(name), Qt::CaseInsensitive)) item = i;
      // On failure this leaves just the lambda, skipping the remaining sheets of this palette.
      ASSERT_NE(item, nullptr) << name;
      // The callback drops the answer, since nothing here saves or cancels.
      sheet->setContent(new ShopItemEditor(current, *item, [](const QString&) {}));
      sheet->show();
      settle();
      saveToGallery(&window, QStringLiteral("shopping_editor_%1_%2_%3").arg(QString::fromLatin1(name)).arg(width).arg(tag));
    }
  });
}

TEST_F(ShoppingGallery, TheSectionFullAndCompact) {
  themes([&](const QString& tag) {
    for (const bool compact : {false, true}) {
      QWidget window;
      window.setAutoFillBackground(true);
      auto* column = new QVBoxLayout(&window);
      column->setContentsMargins(16, 8, 16, 16);
      column->addWidget(new ShoppingSection(current, {}, compact, compact ? 1.5 : 1.0, compact ? 5 : 6, &window));
      // Takes up the spare height, so the section keeps its own height at the top.
      column->addStretch(1);
      window.resize(compact ? 340 : 460, compact ? 420 : 380);
      window.show();
      settle();
      saveToGallery(&window, QStringLiteral("shopping_section_%1_%2").arg(compact ? "compact" : "full", tag));
    }
  });
}

}  // namespace
}  // namespace mp::test
