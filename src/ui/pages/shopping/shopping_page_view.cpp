/*
 * Runs the Shopping page: it lays out the header, add box, suggestions and list, and passes the
 * user's actions on to the shared list. `refresh` turns the state into a snapshot and hands its
 * keys to the list view, whose callbacks then read the snapshot by index. Actions from rows carry
 * an item id, which is looked up again before the list is changed. Removals hand the removed
 * objects to an undo bar. The add box and suggestions exist once and move between top and dock as
 * the width crosses a limit.
 */
#include "ui/pages/shopping/shopping_page_view.h"

#include "core/async/spawn.h"
#include "core/ports/clipboard.h"
#include "core/shopping/shopping.h"
#include "core/state/app_state.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/page_header.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/section_label.h"
#include "ui/kit/see_through_scroll.h"
#include "ui/kit/swipe_row.h"
#include "ui/kit/tappable.h"
#include "ui/kit/undo_bar.h"
#include "ui/pages/shopping/shop_category_look.h"
#include "ui/pages/shopping/shop_item_editor_view.h"
#include "ui/pages/shopping/shop_row.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QAction>
#include <QDynamicPropertyChangeEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mp {

namespace {

// A page narrower than this has the add box docked below the list.
constexpr int kShopNarrow = 600;
// The list grows no wider than this; further width goes into equal margins on both sides.
constexpr int kShopReadable = 760;
constexpr Argb kShopRemove = 0xFFFF5C6C;

// The list, centred at its reading width by margins beside the viewport.
class ShopList : public LazyRows {
 public:
  using LazyRows::LazyRows;
  // Scroll areas in Qt keep `setViewportMargins` protected, so the page needs this method to reach
  // it.
  void setSides(int side) { setViewportMargins(side, 0, side, 8); }
};

// "IN THE TROLLEY · n" under a chevron, with "Clear ticked"; a tap elsewhere folds it.
class TrolleyHeading : public Tappable {
 public:
  // The base class gets the tap that folds, while the button has a handler of its own. The theme
  // is held by reference for `set` and must outlive the heading.
  TrolleyHeading(const Theme& theme, std::function<void()> onTap, std::function<void()> onClear, QWidget* parent)
      : Tappable(std::move(onTap), parent), _theme(theme) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 14, 4, 4);
    line->setSpacing(6);
    _chevron = new QLabel(this);
    _label = new QLabel(this);
    _label->setObjectName(QStringLiteral("trolley.label"));
    _label->setTextFormat(Qt::PlainText);
    QFont caption = themeFont(theme, 11.5, 700);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    _label->setFont(caption);
    _label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
    auto* clear = new QPushButton(QStringLiteral("Clear ticked"), this);
    clear->setObjectName(QStringLiteral("clearTicked"));
    clear->setProperty("kind", QStringLiteral("text"));
    clear->setFont(themeFont(theme, 12.5, 600));
    connect(clear, &QPushButton::clicked, this, [onClear = std::move(onClear)] { onClear(); });
    line->addWidget(_chevron);
    line->addWidget(_label, 1);
    line->addWidget(clear);
    setLook(0, 0, 10, withOpacity(theme.colors.text, 0.04));
  }
  void set(int ticked, bool open) {
    setPlainText(_label, QStringLiteral("IN THE TROLLEY · %1").arg(ticked));
    _chevron->setPixmap(materialIcon(open ? QStringLiteral("expand_more") : QStringLiteral("chevron_right"),
                                     qcolor(_theme.colors.muted), 20)
                            .pixmap(20, 20));
  }

 private:
  const Theme& _theme;
  QLabel* _chevron;
  QLabel* _label;
};

// Made without a parent: `makeLine` returns it to the list that asked for it.
QWidget* allInTrolleyLine(const Theme& t) {
  auto* w = new QWidget;
  auto* line = new QHBoxLayout(w);
  line->setContentsMargins(12, 20, 12, 12);
  line->setSpacing(10);
  auto* icon = new QLabel(w);
  icon->setPixmap(materialIcon(QStringLiteral("check_circle"), qcolor(kShopDoneColor), 22).pixmap(22, 22));
  auto* text = new QLabel(QStringLiteral("Everything is in the trolley"), w);
  text->setFont(themeFont(t, 15, 600));
  line->addWidget(icon);
  line->addWidget(text, 1);
  return w;
}

QWidget* emptyListLine(const Theme& t) {
  auto* w = new QWidget;
  auto* column = new QVBoxLayout(w);
  column->setContentsMargins(0, 40, 0, 24);
  column->addWidget(new EmptyHint(t, QStringLiteral("shopping_cart"), QStringLiteral("Your shopping list is empty"),
                                  QStringLiteral("Add what you need. The list is the same on all your devices, so add "
                                                 "at home and tick off in the shop."),
                                  w),
                    0, Qt::AlignHCenter);
  return w;
}

}  // namespace

// Builds every part once and leaves the add bar and the suggestions out of the layouts until
// `applyWidth` places them. The state is read later, in `refresh`.
ShoppingPage::ShoppingPage(PageContext context, QWidget* parent) : ReactiveView(parent), _context(std::move(context)) {
  setObjectName(QStringLiteral("shoppingPage"));
  const Theme& t = *_context.view.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  _menu = new QToolButton;
  _menu->setObjectName(QStringLiteral("shopMenu"));
  _menu->setToolTip(QStringLiteral("List options"));
  _menu->setAutoRaise(true);
  _menu->setIcon(materialIcon(QStringLiteral("more_vert"), qcolor(t.colors.muted), 22));
  connect(_menu, &QToolButton::clicked, this, [this] { spawn(openMenu(), QStringLiteral("shopping menu")); });
  // The header lines up with the list: its holder adds the list's margin beyond the header's own.
  _headerHolder = new QWidget(this);
  auto* holder = new QVBoxLayout(_headerHolder);
  holder->setContentsMargins(0, 0, 0, 0);
  _header = new PageHeader(t, QStringLiteral("Shopping"), QString(), {_menu}, std::nullopt, _headerHolder);
  _header->setObjectName(QStringLiteral("shopHeader"));
  holder->addWidget(_header);
  column->addWidget(_headerHolder);

  // The add box and the suggestions: one pair, moved between the top and the dock by width.
  _addBar = new QWidget(this);
  auto* addLine = new QHBoxLayout(_addBar);
  addLine->setContentsMargins(0, 0, 0, 0);
  addLine->setSpacing(8);
  _box = new QLineEdit(_addBar);
  _box->setObjectName(QStringLiteral("shopAdd"));
  _box->setAccessibleName(QStringLiteral("Add to the list"));
  _box->addAction(materialIcon(QStringLiteral("add_shopping_cart"), qcolor(t.colors.muted), 20),
                  QLineEdit::LeadingPosition);
  _box->setMinimumHeight(44);
  addLine->addWidget(_box, 1);
  _add = new QPushButton(_addBar);
  _add->setObjectName(QStringLiteral("shopAddButton"));
  _add->setToolTip(QStringLiteral("Add"));
  _add->setIcon(materialIcon(QStringLiteral("arrow_upward"), qcolor(t.colors.onPrimary), 20));
  _add->setFixedSize(44, 44);
  // Shown by `boxChanged` as soon as the box holds more than spaces.
  _add->hide();
  addLine->addWidget(_add);
  connect(_box, &QLineEdit::textChanged, this, [this] { boxChanged(); });
  connect(_box, &QLineEdit::returnPressed, this, [this] { submit(); });
  connect(_add, &QPushButton::clicked, this, [this] { submit(); });

  _suggestStrip = new QScrollArea(this);
  _suggestStrip->setObjectName(QStringLiteral("shopSuggestions"));
  _suggestStrip->setFrameShape(QFrame::NoFrame);
  _suggestStrip->setWidgetResizable(true);
  _suggestStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _suggestStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _suggestStrip->setFixedHeight(40);
  makeSeeThrough(_suggestStrip);
  _chipsRow = new QWidget;
  auto* chips = new QHBoxLayout(_chipsRow);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(6);
  chips->addStretch(1);
  _chips = std::make_unique<KeyedChildren>(chips);
  _suggestStrip->setWidget(_chipsRow);

  _top = new QWidget(this);
  _top->setObjectName(QStringLiteral("shopTop"));
  _topColumn = new QVBoxLayout(_top);
  _topColumn->setSpacing(8);
  column->addWidget(_top);

  // Both callbacks take an index into `_snapshot.lines`, so the keys given to the list must come
  // from the same snapshot in the same order.
  _rows = new ShopList([this](int index) { return makeLine(index); },
                       [this](QWidget* line, int index) { updateLine(line, index); }, this);
  _rows->setObjectName(QStringLiteral("shopList"));
  column->addWidget(_rows, 1);

  _dock = new QFrame(this);
  _dock->setObjectName(QStringLiteral("shopDock"));
  _dock->setStyleSheet(QStringLiteral("#shopDock { border-top: 1px solid %1; }").arg(cssColor(t.colors.hairline)));
  _dockColumn = new QVBoxLayout(_dock);
  _dockColumn->setSpacing(6);
  column->addWidget(_dock);

  // Settings count as well as the list, because `shopByAisle` decides how the lines are grouped.
  // Changes to other collections are filtered out.
  watch(_context.view.state, &AppState::changed,
        [](Collections c) { return c.testAnyFlags(Collection::shopping | Collection::settings); });
  // This first call puts the add bar and the suggestions into a layout and picks the placeholder.
  applyWidth();
}

ShoppingPage::~ShoppingPage() = default;

// The window asks for the add box by changing the dynamic property "shopFocus", a counter. The
// first value is merely stored: after 3 arrives, another 3 does nothing and 4 moves the focus to
// the box.
bool ShoppingPage::event(QEvent* event) {
  if (event->type() == QEvent::DynamicPropertyChange &&
      static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "shopFocus") {
    const int counter = property("shopFocus").toInt();
    // Only a new value asks for the focus: the same one again is a redraw of the window.
    if (_focusCounter && *_focusCounter != counter) _box->setFocus(Qt::OtherFocusReason);
    _focusCounter = counter;
  }
  return ReactiveView::event(event);
}

void ShoppingPage::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  applyWidth();
}

// Sets the margins on every resize, and moves the add box only when the page changes between
// docked and not. A page 1000 wide gets a side of (1000 - 760) / 2 + 16 = 136; one 500 wide has no
// spare width and gets 8.
void ShoppingPage::applyWidth() {
  const int w = width();
  const bool docked = w < kShopNarrow;
  const int margin = docked ? 8 : 16;
  const int side = std::max(0, (w - kShopReadable) / 2) + margin;
  _top->layout()->setContentsMargins(side, 0, side, 8);
  // The header's own padding: 16 by 6 in a narrow window, else 24 by 16.
  const bool phoneHeader = window()->width() < 600;
  // Takes off the padding the header already has, so that its content starts where the list does.
  // With a side of 136 in a wide window the holder adds 136 - 24 = 112 on the left and 136 - 16 =
  // 120 on the right; a negative result becomes 0.
  _headerHolder->layout()->setContentsMargins(std::max(0, side - (phoneHeader ? 16 : 24)), 0,
                                              std::max(0, side - (phoneHeader ? 6 : 16)), 0);
  static_cast<ShopList*>(_rows)->setSides(side);
  _dockColumn->setContentsMargins(side, 8, side, 10);
  // `_widthApplied` lets the first call through, when `_docked` does not yet describe a real
  // placement.
  if (_widthApplied && docked == _docked) return;
  _widthApplied = true;
  _docked = docked;
  // Docked: the suggestions first, then the box; at the top the other way round.
  const bool focused = _box->hasFocus();
  if (docked) {
    // Adding a widget to the other column also takes it out of the one it was in, so the same box
    // keeps its text across the move.
    _dockColumn->addWidget(_suggestStrip);
    _dockColumn->addWidget(_addBar);
  } else {
    _topColumn->addWidget(_addBar);
    _topColumn->addWidget(_suggestStrip);
  }
  _top->setVisible(!docked);
  _dock->setVisible(docked);
  _box->setPlaceholderText(docked ? QStringLiteral("Add milk, 2 bread…")
                                  : QStringLiteral("Add things: milk, 2 bread, 1kg mince…"));
  // Moving the box to a new parent makes it lose the focus, so someone typing during a resize gets
  // it back here, once the new place is visible.
  if (focused) _box->setFocus();
}

// Rebuilds the snapshot from the state and brings header, list and suggestions in line with it.
// Without a loaded list it returns at once and the page keeps what it showed.
void ShoppingPage::refresh() {
  AppState& state = *_context.view.state;
  if (!state.shopping) return;
  _snapshot = shoppingPageSnapshot(*state.shopping, state.settings().shopByAisle, _trolleyOpen);
  _header->setSubtitle(_snapshot.subtitle);
  QStringList keys;
  keys.reserve(qsizetype(_snapshot.lines.size()));
  for (const ShopLine& line : _snapshot.lines) keys.append(line.key);
  // Must come after `_snapshot` is replaced, because the list's callbacks look up their lines
  // there.
  _rows->setKeys(std::move(keys));
  // The memory changes with every add: the names offered follow.
  showSuggestions();
}

// Creates the widget for a line by its kind and then fills it through `updateLine`, so new and
// kept widgets get their content from the same code.
QWidget* ShoppingPage::makeLine(int index) {
  const Theme& t = *_context.view.theme;
  const ShopLine& line = _snapshot.lines[std::size_t(index)];
  QWidget* made = nullptr;
  switch (line.kind) {
    case ShopLineKind::emptyHint:
      made = emptyListLine(t);
      break;
    case ShopLineKind::allInTrolley:
      made = allInTrolleyLine(t);
      break;
    case ShopLineKind::aisle:
      made = new AisleHeader(t);
      break;
    case ShopLineKind::trolley:
      made = new TrolleyHeading(t, [this] { toggleTrolley(); }, [this] { clearTicked(); }, nullptr);
      break;
    case ShopLineKind::item: {
      // The row hands back an id and not an item, and the page finds the listed item when the
      // action happens.
      auto* row = new ShopRow(t, {.tick = [this](const QString& id) { tick(id); },
                                  .change = [this](const QString& id) { change(id); }});
      row->setObjectName(line.key);
      auto* swipe = new SwipeRow(row);
      swipe->setObjectName(QStringLiteral("swipe-") + line.item->id);
      // The id is read from the row at the time of the swipe, so it is that of the item the row
      // shows then.
      swipe->setTowardsStart({.color = kShopRemove, .icon = QStringLiteral("delete"), .run = [this, row] {
                                remove(row->itemId());
                              }});
      made = swipe;
      break;
    }
  }
  updateLine(made, index);
  return made;
}

// The casts depend on a key standing for one kind of line: "aisle-" for headings, "shop-" for
// items and a fixed text for the others. A widget kept by its key therefore has the type its line
// expects. A new kind of line needs a key of its own form.
void ShoppingPage::updateLine(QWidget* made, int index) {
  const ShopLine& line = _snapshot.lines[std::size_t(index)];
  switch (line.kind) {
    case ShopLineKind::aisle:
      static_cast<AisleHeader*>(made)->setAisle(line.cat, line.count);
      break;
    case ShopLineKind::trolley:
      static_cast<TrolleyHeading*>(made)->set(line.count, _trolleyOpen);
      break;
    case ShopLineKind::item:
      // The item row sits inside the swipe wrapper that `makeLine` put around it, hence the two
      // casts.
      static_cast<ShopRow*>(static_cast<SwipeRow*>(made)->content())->setItem(*line.item);
      break;
    case ShopLineKind::emptyHint:
    case ShopLineKind::allInTrolley:
      break;
  }
}

void ShoppingPage::boxChanged() {
  // Trimmed, because `submit` ignores a box with nothing but spaces and the button would do
  // nothing.
  _add->setVisible(!_box->text().trimmed().isEmpty());
  showSuggestions();
}

// Works out the names for the present text and matches the chips to them by name, between `begin`
// and `end`. It runs both on typing and on a refresh. With no list loaded there are no names, and
// the strip is hidden.
void ShoppingPage::showSuggestions() {
  const AppState& state = *_context.view.state;
  _suggested = state.shopping ? shopSuggest(*state.shopping, _box->text()) : QStringList();
  const Theme& t = *_context.view.theme;
  _chips->begin();
  for (const QString& name : _suggested) {
    auto* chip = _chips->keep<QPushButton>(QStringLiteral("suggest-") + name, [&] {
      auto* b = new QPushButton(name, _chipsRow);
      b->setProperty("chip", true);
      b->setIcon(materialIcon(QStringLiteral("add"), qcolor(t.colors.primary), 16));
      // A click on a chip leaves the focus where it is, so typing in the box can go on.
      b->setFocusPolicy(Qt::NoFocus);
      connect(b, &QPushButton::clicked, this, [this, name] { takeSuggestion(name); });
      return b;
    });
    // A button reads "&" as the mark of a shortcut key, so "salt & oil" has to be set as "salt &&
    // oil" to show properly. The chip's key and its click keep the plain name.
    chip->setText(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
  }
  _chips->end();
  // Hiding the strip gives its height back to the list.
  _suggestStrip->setVisible(!_suggested.isEmpty());
}

// With a name it adds that name and leaves the box alone; without one it adds the box's text, then
// clears and focuses it for the next entry. Text that is empty after trimming adds nothing.
void ShoppingPage::submit(const std::optional<QString>& name) {
  const QString text = (name ? *name : _box->text()).trimmed();
  if (text.isEmpty() || !_context.view.state->shopping) return;
  _context.view.state->shopping->add(text);
  if (name) return;
  _box->clear();
  _box->setFocus(Qt::OtherFocusReason);
}

// With "milk, bre" in the box, taking "bread" leaves "milk, " there and adds bread to the list.
// The earlier piece waits for its own submit.
void ShoppingPage::takeSuggestion(const QString& name) {
  const QString rest = shopBoxAfterSuggestion(_box->text());
  // Skipped when nothing changes, as for a box that ends in a separator.
  if (rest != _box->text()) _box->setText(rest);
  // Passing the name keeps `submit` from clearing the pieces left in the box.
  submit(name);
}

// Whether the trolley is open belongs to the page and not to the state, so no change signal
// follows and the redraw is called directly.
void ShoppingPage::toggleTrolley() {
  _trolleyOpen = !_trolleyOpen;
  refresh();
}

// A row may outlast its item for a moment; an id that is no longer listed is ignored.
void ShoppingPage::tick(const QString& itemId) {
  if (const ShopItemPtr live = listedShopItem(*_context.view.state, itemId)) _context.view.state->shopping->toggle(live);
}

// Starts the editor as a coroutine and returns at once. The page is the host over which the sheet
// and a later undo bar appear.
void ShoppingPage::change(const QString& itemId) {
  spawn(showShopItemEditor(_context.view, this, itemId), QStringLiteral("shopping item editor"));
}

// Asks for no confirmation and offers an undo instead. The undo action holds the list and the
// removed object but not the page, so it does not need the page to exist.
void ShoppingPage::remove(const QString& itemId) {
  const ShopItemPtr live = listedShopItem(*_context.view.state, itemId);
  if (!live) return;
  std::shared_ptr<Shopping> shopping = _context.view.state->shopping;
  shopping->remove(live);
  offerUndoBar(_context.view.presenter, this, QStringLiteral("Removed ") + live->name,
               [shopping, live] { shopping->restore({live}); });
}

void ShoppingPage::clearTicked() {
  std::shared_ptr<Shopping> shopping = _context.view.state->shopping;
  if (!shopping) return;
  // The list returns the items it removed, and exactly these go back on undo. An empty result
  // means nothing was ticked, so no bar appears.
  const QList<ShopItemPtr> cleared = shopping->clearGot();
  if (cleared.isEmpty()) return;
  // A single item is named, as in "Removed milk"; three give "Removed 3 ticked items".
  const QString message = cleared.size() == 1 ? QStringLiteral("Removed ") + cleared.first()->name
                                              : QStringLiteral("Removed %1 ticked items").arg(cleared.size());
  offerUndoBar(_context.view.presenter, this, message, [shopping, cleared] { shopping->restore(cleared); });
}

// Works like `clearTicked` but takes the items still to get as well, so its undo restores both
// groups.
void ShoppingPage::clearAll() {
  std::shared_ptr<Shopping> shopping = _context.view.state->shopping;
  if (!shopping) return;
  const QList<ShopItemPtr> cleared = shopping->clearAll();
  if (cleared.isEmpty()) return;
  offerUndoBar(_context.view.presenter, this, QStringLiteral("List cleared"),
               [shopping, cleared] { shopping->restore(cleared); });
}

// Copies the list as text and confirms it with a short message. It ends quietly when there is no
// clipboard or no list, and says nothing when the copy did not succeed.
QCoro::Task<> ShoppingPage::copyList() {
  QPointer<ShoppingPage> self(this);
  Clipboard* clipboard = _context.view.services.clipboard;
  if (!clipboard || !_context.view.state->shopping) co_return;
  auto copying = clipboard->setText(_context.view.state->shopping->asText());
  const bool copied = co_await std::move(copying);
  // The page may have been destroyed or left during the wait. `self` has to be tested first, since
  // `isVisible` is a call on the page itself.
  if (!self || !copied || !isVisible()) co_return;
  auto told = _context.view.presenter->snackbar(
      this, SnackRequest{.text = QStringLiteral("Shopping list copied. Paste it into a message."), .duration = seconds(4)});
  co_await std::move(told);
}

// Shows the options menu, waits for the answer and carries it out. Closing the menu without a
// choice changes nothing.
QCoro::Task<> ShoppingPage::openMenu() {
  QPointer<ShoppingPage> self(this);
  // A change may be waiting to be drawn; the snapshot has to be current, because the menu enables
  // its actions from the counts in it.
  refreshIfDirty();
  auto asking = _context.view.presenter->menu(_menu, shoppingMenu(_context.view.state->settings(), _snapshot));
  const std::optional<QString> chosen = co_await std::move(asking);
  // Comes before the next use of `_context`, which is gone if the page was destroyed while the
  // menu was open.
  if (!self || !chosen) co_return;
  AppState& state = *_context.view.state;
  if (*chosen == QLatin1String("aisle")) {
    // Flips the value found in the settings when this runs, not the one the menu was drawn with.
    state.updateSettings([](Settings& s) { s.shopByAisle = !s.shopByAisle; });
  } else if (*chosen == QLatin1String("autoClear")) {
    state.updateSettings([](Settings& s) { s.shopAutoClear = !s.shopAutoClear; });
  } else if (*chosen == QLatin1String("copy")) {
    auto copying = copyList();
    co_await std::move(copying);
  } else if (*chosen == QLatin1String("clearTicked")) {
    clearTicked();
  } else if (*chosen == QLatin1String("clearAll")) {
    clearAll();
  }
}

}  // namespace mp
