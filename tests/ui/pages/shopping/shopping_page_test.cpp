/*
 * Exercises the shopping page and the item editor by typing, clicking and swiping, then checks
 * both the stored list and what is on screen. Changes go through the Shopping object in the app
 * state; the page follows them when redraw() has run. Menu choices and snack bars are answered by
 * the presenter, whose answers must be queued before the action. For undo, a test holds the snack
 * bar open, checks the removal, presses it and checks that the items are back. The editor tests
 * need no page: they host the editor alone and collect its answers.
 */
#include "ui/pages/shopping/shopping_page_view.h"

#include "core/shopping/shopping.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_clipboard.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/swipe_row.h"
#include "ui/pages/shopping/shop_item_editor_view.h"
#include "ui/pages/shopping/shop_row.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// The page is built once over an empty list, and tests then change that list directly or through
// the page. After a direct change a test must call redraw() before looking at rows.
class ShoppingPageTest : public testing::Test {
 protected:
  ShoppingPageTest() {
    // Has to come before the page is built from this context, so that copying reaches the fake.
    fx.context.services.clipboard = &clipboard;
    page = new ShoppingPage(PageContext{.view = fx.context}, &window);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page);
    window.resize(900, 700);
    window.show();
    // A widget reports focus only in the active window, so the focus checks depend on this.
    QApplication::setActiveWindow(&window);
    redraw();
  }

  Shopping& shop() { return *fx.state().shopping; }
  void redraw() {
    ViewFixture::nextTurn();
    page->refreshIfDirty();
  }
  ShopItemPtr item(const QString& name) { return shop().find(name); }
  // The names of the rows the list shows, with headings as their keys.
  QStringList shown() {
    QStringList out;
    for (const ShopLine& line : page->snapshot().lines) out << (line.item ? line.item->name : line.key);
    return out;
  }
  // Null both when the item is not listed and when it is listed without a row, as in the folded
  // trolley.
  QWidget* row(const QString& name) {
    const ShopItemPtr i = item(name);
    return i ? page->findChild<ShopRow*>(QStringLiteral("shop-") + i->id) : nullptr;
  }
  // Keys go in at the cursor, so they add to what the box already holds.
  void type(const QString& text) {
    page->addBox()->setFocus();
    QTest::keyClicks(page->addBox(), text);
  }

  ViewFixture fx;
  FakeClipboard clipboard;
  // Declared after the state and the clipboard, so it is destroyed before them, together with the
  // page it owns.
  QWidget window;
  ShoppingPage* page;
};

TEST_F(ShoppingPageTest, AnEmptyListShowsTheHint) {
  EXPECT_TRUE(page->snapshot().empty);
  // The hint is itself a line of the list, with a key and a row, so an empty list has one line and
  // not none.
  EXPECT_EQ(shown(), QStringList{"shopEmpty"});
  EXPECT_NE(page->rows()->row(QStringLiteral("shopEmpty")), nullptr);
}

TEST_F(ShoppingPageTest, EnterAddsEveryEntryEmptiesTheBoxAndKeepsTheFocus) {
  // One text with two entries: "eggs" without a quantity, and "2 bread", stored as bread with
  // quantity "2".
  type(QStringLiteral("eggs, 2 bread"));
  EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("shopAddButton"))->isVisible());
  QTest::keyClick(page->addBox(), Qt::Key_Return);
  redraw();
  EXPECT_EQ(shop().count(), 2);
  EXPECT_EQ(item(QStringLiteral("bread"))->qty, "2");
  EXPECT_TRUE(page->addBox()->text().isEmpty());
  EXPECT_TRUE(page->addBox()->hasFocus());
  EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("shopAddButton"))->isVisible());
  EXPECT_NE(row(QStringLiteral("eggs")), nullptr);
  // Blank text adds nothing.
  type(QStringLiteral("   "));
  QTest::keyClick(page->addBox(), Qt::Key_Return);
  EXPECT_EQ(shop().items().size(), 2);
}

TEST_F(ShoppingPageTest, ASuggestionReplacesOnlyThePieceBeingTyped) {
  // Only "br", the piece after the last comma, is matched. Pressing the chip adds Bread at once
  // and cuts that piece, so "milk, br" becomes "milk, ".
  type(QStringLiteral("milk, br"));
  ASSERT_TRUE(page->suggestions().contains("Bread"));
  auto* chip = page->findChild<QPushButton*>(QStringLiteral("suggest-Bread"));
  ASSERT_NE(chip, nullptr);
  chip->click();
  redraw();
  EXPECT_EQ(page->addBox()->text(), "milk, ");
  ASSERT_NE(item(QStringLiteral("Bread")), nullptr);
  EXPECT_EQ(item(QStringLiteral("milk")), nullptr);  // still in the box, not added
  EXPECT_EQ(shop().count(), 1);
}

TEST_F(ShoppingPageTest, ARedrawKeepsTheBoxTheTrolleyFlagAndTheRows) {
  shop().add(QStringLiteral("milk, bread"));
  shop().toggle(item(QStringLiteral("milk")));
  redraw();
  type(QStringLiteral("half typed"));
  // Placed in the middle on purpose: setting the text again would move the cursor to the end, at
  // 10, and the check for 4 would catch it.
  page->addBox()->setCursorPosition(4);
  // The trolley starts open, so one toggle folds it.
  page->toggleTrolley();
  // Kept to compare pointers after the redraw: the same widget must still serve the item, not a
  // new one that looks alike.
  QWidget* bread = row(QStringLiteral("bread"));
  ASSERT_NE(bread, nullptr);
  shop().add(QStringLiteral("soap"));  // as a synced change would arrive
  redraw();
  EXPECT_EQ(page->addBox()->text(), "half typed");
  EXPECT_EQ(page->addBox()->cursorPosition(), 4);
  EXPECT_TRUE(page->addBox()->hasFocus());
  EXPECT_FALSE(page->trolleyOpen());
  EXPECT_EQ(row(QStringLiteral("bread")), bread);
  // Folded away in the trolley.
  EXPECT_EQ(page->rows()->row(QStringLiteral("shop-") + item(QStringLiteral("milk"))->id), nullptr);
}

TEST_F(ShoppingPageTest, ATapTicksAndTheRowMovesToTheTrolley) {
  shop().add(QStringLiteral("milk, bread"));
  redraw();
  QWidget* milk = row(QStringLiteral("milk"));
  ASSERT_NE(milk, nullptr);
  QTest::mouseClick(milk, Qt::LeftButton, {}, QPoint(milk->width() / 2, milk->height() / 2));
  redraw();
  EXPECT_TRUE(item(QStringLiteral("milk"))->done);
  // Milk was the one item under its aisle, so that heading goes as well, and the trolley heading
  // appears above the ticked row.
  EXPECT_EQ(shown(), (QStringList{"aisle-bakery", "Bread", "shopTrolley", "Milk"}));
  EXPECT_EQ(row(QStringLiteral("milk")), milk);  // the same row, now ticked
}

TEST_F(ShoppingPageTest, ClearingTwoTickedItemsUndoesBothTicked) {
  shop().add(QStringLiteral("milk, bread, eggs"));
  shop().toggle(item(QStringLiteral("milk")));
  shop().toggle(item(QStringLiteral("eggs")));
  redraw();
  // Keeps the offer of undo pending, so the test can look at the list between the removal and the
  // undo.
  fx.presenter.holdSnackbar();
  page->findChild<QPushButton*>(QStringLiteral("clearTicked"))->click();
  redraw();
  EXPECT_EQ(fx.presenter.asked().last(), "snackbar: Removed 2 ticked items");
  EXPECT_EQ(shop().items().size(), 1);
  // With nothing ticked left, the trolley heading is gone too.
  EXPECT_EQ(shown(), QStringList({"aisle-bakery", "Bread"}));
  fx.presenter.pressSnackbar();
  redraw();
  ASSERT_EQ(shop().items().size(), 3);
  EXPECT_TRUE(item(QStringLiteral("milk"))->done);
  EXPECT_TRUE(item(QStringLiteral("eggs"))->done);
  EXPECT_EQ(page->snapshot().ticked, 2);
}

TEST_F(ShoppingPageTest, ClearingOneNamesIt) {
  // The added items come back in the order typed, so the first is the milk. With a single item
  // removed, the message gives its name instead of a count.
  shop().toggle(shop().add(QStringLiteral("milk, bread")).first());
  redraw();
  fx.presenter.answer(false);
  page->clearTicked();
  ViewFixture::nextTurn();
  EXPECT_EQ(fx.presenter.asked().last(), "snackbar: Removed Milk");
}

TEST_F(ShoppingPageTest, ASwipeRemovesAndUndoPutsItBackInItsPlace) {
  shop().add(QStringLiteral("milk"));
  // A minute between the items gives each its own time of adding. Cheese is in the middle, so an
  // undo that added it afresh would put it last and fail the final check.
  fx.f.time.advance(minutes(1));
  shop().add(QStringLiteral("cheese"));
  fx.f.time.advance(minutes(1));
  shop().add(QStringLiteral("yoghurt"));
  redraw();
  EXPECT_EQ(shown(), (QStringList{"aisle-dairy", "Milk", "Cheese", "Yoghurt"}));
  auto* swipe = page->findChild<SwipeRow*>(QStringLiteral("swipe-") + item(QStringLiteral("cheese"))->id);
  ASSERT_NE(swipe, nullptr);
  fx.presenter.holdSnackbar();
  // A negative distance is a swipe to the left, here over the full width of the row.
  swipe->swipe(-swipe->width());
  redraw();
  EXPECT_EQ(fx.presenter.asked().last(), "snackbar: Removed Cheese");
  EXPECT_EQ(shown(), (QStringList{"aisle-dairy", "Milk", "Yoghurt"}));
  // A swipe the other way does nothing.
  auto* milk = page->findChild<SwipeRow*>(QStringLiteral("swipe-") + item(QStringLiteral("milk"))->id);
  // Done while the undo is still pending, and must leave both remaining items in place.
  milk->swipe(milk->width());
  redraw();
  EXPECT_EQ(shop().items().size(), 2);
  fx.presenter.pressSnackbar();
  redraw();
  EXPECT_EQ(shown(), (QStringList{"aisle-dairy", "Milk", "Cheese", "Yoghurt"}));
}

TEST_F(ShoppingPageTest, WithoutAislesTheRowsKeepTheOrderAdded) {
  shop().add(QStringLiteral("soap"));
  fx.f.time.advance(minutes(1));
  shop().add(QStringLiteral("apples, milk"));
  // The choice switches grouping by aisle off; it is on at the start, as the headings in the other
  // tests show.
  fx.presenter.answer(QStringLiteral("aisle"));
  spawn(page->openMenu(), QStringLiteral("test"));
  redraw();
  EXPECT_FALSE(fx.state().settings().shopByAisle);
  // Soap was added a minute before the others. Apples and milk came in one entry and keep the
  // order in which they were typed.
  EXPECT_EQ(shown(), (QStringList{"Soap", "Apples", "Milk"}));
}

TEST_F(ShoppingPageTest, CopyPutsTheListAsTextOnTheClipboard) {
  shop().add(QStringLiteral("2 bread, milk"));
  redraw();
  // The menu takes the first answer and the snack bar after copying takes the second.
  fx.presenter.answer(QStringLiteral("copy"));
  fx.presenter.answer(true);
  spawn(page->openMenu(), QStringLiteral("test"));
  redraw();
  ASSERT_EQ(clipboard.copied.size(), 1);
  // Compares with the list's own text, so a new wording there does not break this test.
  EXPECT_EQ(clipboard.copied.first(), shop().asText());
  EXPECT_EQ(fx.presenter.asked().last(), "snackbar: Shopping list copied. Paste it into a message.");
}

TEST_F(ShoppingPageTest, ClearingTheWholeListIsOneChangeAndUndoes) {
  shop().add(QStringLiteral("milk, bread, eggs"));
  shop().toggle(item(QStringLiteral("bread")));
  redraw();
  int changes = 0;
  // Connected after the set-up, so the adding and ticking above are not counted.
  QObject::connect(&fx.state(), &AppState::changed, &window, [&] { ++changes; });
  fx.presenter.answer(QStringLiteral("clearAll"));
  fx.presenter.holdSnackbar();
  spawn(page->openMenu(), QStringLiteral("test"));
  redraw();
  // Three items go in a single signal, so whoever listens reacts once and not three times.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(shop().items().isEmpty());
  EXPECT_EQ(fx.presenter.asked().last(), "snackbar: List cleared");
  fx.presenter.pressSnackbar();
  redraw();
  EXPECT_EQ(shop().items().size(), 3);
  EXPECT_TRUE(item(QStringLiteral("bread"))->done);
}

TEST_F(ShoppingPageTest, TheFocusCounterFocusesTheBoxOnlyWhenItChanges) {
  auto* other = new QLineEdit(&window);
  window.layout()->addWidget(other);
  other->show();
  // Gives the counter a known start before the other field takes the focus.
  page->setProperty("shopFocus", 0);
  other->setFocus();
  page->setProperty("shopFocus", 1);
  EXPECT_TRUE(page->addBox()->hasFocus());
  other->setFocus();
  // The same number again must not pull the focus away from where the user is typing; the step to
  // 2 below does.
  page->setProperty("shopFocus", 1);
  EXPECT_TRUE(other->hasFocus());
  page->setProperty("shopFocus", 2);
  EXPECT_TRUE(page->addBox()->hasFocus());
}

TEST_F(ShoppingPageTest, NarrowTheBoxIsDockedUnderTheList) {
  EXPECT_FALSE(page->docked());
  window.resize(420, 700);
  // The page decides on docking when the new size reaches it, which needs a turn of the event
  // loop.
  ViewFixture::nextTurn();
  EXPECT_TRUE(page->docked());
  EXPECT_EQ(page->addBox()->placeholderText(), "Add milk, 2 bread…");
  // Both corners are mapped into the page's coordinates, as the widgets may have different
  // parents. The larger y is the lower one.
  EXPECT_GT(page->addBox()->mapTo(page, QPoint()).y(), page->rows()->mapTo(page, QPoint()).y());
}

TEST_F(ShoppingPageTest, RemovingFromTheEditorNamesTheStoredItem) {
  shop().add(QStringLiteral("milk"));
  redraw();
  fx.presenter.answer(QStringLiteral("remove"));
  fx.presenter.holdSnackbar();
  // The editor is given the id and not the item. Its "remove" answer leads to the same kind of
  // message and undo as a swipe.
  spawn(showShopItemEditor(fx.context, page, item(QStringLiteral("milk"))->id), QStringLiteral("test"));
  redraw();
  EXPECT_TRUE(shop().items().isEmpty());
  EXPECT_EQ(fx.presenter.asked().last(), "snackbar: Removed Milk");
  fx.presenter.pressSnackbar();
  redraw();
  EXPECT_EQ(shop().count(), 1);
}

// Hosts the editor without a sheet. What would close the sheet is collected in `answers`, so an
// empty list means the editor stayed open.
class ShopItemEditorTest : public testing::Test {
 protected:
  ShopItemEditor* open(const ShopItemPtr& item) {
    auto* editor = new ShopItemEditor(fx.context, *item, [this](const QString& answer) { answers << answer; }, &host);
    // Without this, isVisible() would be false for each child, whatever the editor does.
    host.show();
    return editor;
  }
  template <typename W>
  W* in(QWidget* editor, const char* name) {
    return editor->findChild<W*>(QString::fromLatin1(name));
  }

  ViewFixture fx;
  QWidget host;
  QStringList answers;
};

TEST_F(ShopItemEditorTest, SaveWritesTheWorkingValuesOntoTheListedItem) {
  Shopping& shop = *fx.state().shopping;
  const ShopItemPtr milk = shop.add(QStringLiteral("milk")).first();
  ShopItemEditor* editor = open(milk);
  in<QLineEdit>(editor, "shopEditName")->setText(QStringLiteral("Oat milk"));
  auto* qty = in<QLineEdit>(editor, "shopEditQty");
  auto* more = in<QPushButton>(editor, "shopQtyMore");
  auto* less = in<QPushButton>(editor, "shopQtyLess");
  // An empty quantity stands for one, so there is nothing to take away. More goes from empty to
  // "2", and less goes from "2" back to empty, not to "1".
  EXPECT_FALSE(less->isEnabled());
  more->click();
  EXPECT_EQ(qty->text(), "2");
  EXPECT_TRUE(less->isEnabled());
  less->click();
  EXPECT_EQ(qty->text(), "");
  qty->setText(QStringLiteral("2 kg"));
  // The buttons can count a bare number but not "2 kg", so they are hidden.
  EXPECT_FALSE(more->isVisible());
  EXPECT_FALSE(less->isVisible());
  in<QLineEdit>(editor, "shopEditNote")->setText(QStringLiteral("  barista  "));
  EXPECT_EQ(milk->name, "Milk");  // nothing reaches the item before Save

  // A synced change replaces the item's object under the open editor.
  Json remote = milk->toJson();
  remote["note"] = "from the phone";
  shop.applyRemote(milk->id, remote);
  // Must write to the item now listed under this id. Writing to the object the editor was opened
  // with would lose the changes, since the list no longer holds it.
  in<QPushButton>(editor, "shopEditSave")->click();
  EXPECT_EQ(answers, QStringList{"save"});
  const ShopItemPtr listed = listedShopItem(fx.state(), milk->id);
  ASSERT_NE(listed, nullptr);
  EXPECT_NE(listed, milk);
  EXPECT_EQ(listed->name, "Oat milk");
  EXPECT_EQ(listed->qty, "2 kg");
  // The user's note wins over the one that arrived meanwhile, and the spaces round it are trimmed.
  EXPECT_EQ(listed->note, "barista");
}

TEST_F(ShopItemEditorTest, SavingAnItemNoLongerListedSaysSoAndStaysOpen) {
  Shopping& shop = *fx.state().shopping;
  const ShopItemPtr milk = shop.add(QStringLiteral("milk")).first();
  ShopItemEditor* editor = open(milk);
  // An empty value means the item was removed remotely. Saving then gives no answer and shows the
  // notice, so the typed values stay on screen until the user cancels.
  shop.applyRemote(milk->id, std::nullopt);
  in<QPushButton>(editor, "shopEditSave")->click();
  EXPECT_TRUE(answers.isEmpty());
  EXPECT_TRUE(in<QWidget>(editor, "shopEditGone")->isVisible());
  in<QPushButton>(editor, "shopEditCancel")->click();
  EXPECT_EQ(answers, QStringList{"cancel"});
}

TEST_F(ShopItemEditorTest, AnAisleChipChangesTheCategoryOnSave) {
  Shopping& shop = *fx.state().shopping;
  const ShopItemPtr soap = shop.add(QStringLiteral("soap")).first();
  ShopItemEditor* editor = open(soap);
  // The chips are named after the category they set.
  auto* pets = editor->findChild<QPushButton*>(QStringLiteral("pets"));
  ASSERT_NE(pets, nullptr);
  pets->click();
  EXPECT_EQ(editor->category(), "pets");
  // The choice lives in the editor until it is saved; the item keeps the category it got when
  // added.
  EXPECT_EQ(soap->cat, "personal");
  editor->save();
  // Nothing replaced the item here, so the first pointer is still the listed one and can be read
  // directly.
  EXPECT_EQ(soap->cat, "pets");
}

}  // namespace
}  // namespace mp::test
