/*
 * Shows the first items to get and ticks one off when its row is tapped. A refresh computes a new
 * snapshot from the app state, replaces the caption label if its text changed, fills the rows and
 * then stores the snapshot. A tap goes the other way: its callback finds the item by id and
 * toggles it in the list. A change signal for the list or the settings leads to the next refresh.
 */
#include "ui/pages/shopping/shopping_section_view.h"

#include "core/shopping/shopping.h"
#include "core/state/app_state.h"
#include "ui/kit/check_circle.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/section_label.h"
#include "ui/kit/tappable.h"
#include "ui/pages/shopping/shop_item_editor_view.h"
#include "ui/theme/theme_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {

// Ticks the listed item with this id; gone meanwhile (synced away), nothing happens.
void tickListed(AppState& state, const QString& id) {
  if (const ShopItemPtr item = listedShopItem(state, id)) state.shopping->toggle(item);
}

}  // namespace

// setRow leaves the sizes alone, so a kept row stays as it was built. That works because the
// section's compact flag and font scale, from which the sizes come, stay as constructed.
ShoppingSectionRow::ShoppingSectionRow(const Theme& theme, const ShoppingSectionSnapshot& s, std::function<void()> onTap,
                                       QWidget* parent)
    : Tappable(std::move(onTap), parent) {
  // A button keeps at least its natural width; a long name is cut instead.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(12, s.rowPadding, 10, s.rowPadding);
  line->setSpacing(int(s.gap));
  // The ring passes its tap to the row's own click(), so both run the same callback.
  _ring = new CheckCircle(false, 0, [this] { click(); }, qRound(s.ringSize), {}, this);
  _ring->setObjectName(QStringLiteral("shopsec.ring"));
  _name = new ElidedLabel(QString(), this);
  _name->setObjectName(QStringLiteral("shopsec.name"));
  _name->setColor(qcolor(theme.colors.text));
  _name->setFont(themeFont(theme, s.nameSize, 500));
  _amount = new QLabel(this);
  _amount->setObjectName(QStringLiteral("shopsec.amount"));
  _amount->setTextFormat(Qt::PlainText);
  _amount->setFont(themeFont(theme, s.amountSize, 400));
  _amount->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
  line->addWidget(_ring, 0, Qt::AlignVCenter);
  // The name takes the spare width, which keeps the amount at the right edge.
  line->addWidget(_name, 1, Qt::AlignVCenter);
  line->addWidget(_amount, 0, Qt::AlignVCenter);
  setLook(0, 0, 8, withOpacity(theme.colors.text, 0.05));
}

// Runs for new and kept rows alike, so it must set everything that can change for an item. The id
// in the tap callback is not updated here; rows are keyed by id, so it stays right.
void ShoppingSectionRow::setRow(const ShopSectionRow& row) {
  _ring->setColor(row.ring);
  _name->setText(row.name);
  setPlainText(_amount, row.amount);
  // A hidden label also gives up its spacing in the layout, so the name gains that room.
  _amount->setVisible(!row.amount.isEmpty());
  setAccessibleName(row.name);
}

ShoppingSection::ShoppingSection(const ViewContext& context, std::function<void()> openPage, bool compact,
                                 double fontScale, int max, QWidget* parent)
    : ReactiveView(parent), _context(context), _openPage(std::move(openPage)), _compact(compact),
      _fontScale(fontScale), _max(max) {
  setObjectName(QStringLiteral("shoppingSection"));
  const Theme& t = *_context.theme;
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  if (_compact) {
    _box = new QWidget(this);
  } else {
    auto* card = new QFrame(this);
    card->setProperty("card", true);
    _box = card;
  }
  _box->setObjectName(QStringLiteral("shoppingSection.rows"));
  auto* rows = new QVBoxLayout(_box);
  rows->setContentsMargins(_compact ? QMargins() : QMargins(4, 4, 4, 4));
  rows->setSpacing(0);
  _rows = std::make_unique<KeyedChildren>(rows);
  _more = new QLabel(_box);
  _more->setObjectName(QStringLiteral("shoppingSection.more"));
  _more->setTextFormat(Qt::PlainText);
  _more->setContentsMargins(12, 4, 12, 6);
  _more->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  rows->addWidget(_more);
  _column->addWidget(_box);
  // Hidden until a refresh finds something to get, so no empty card shows before that.
  _box->hide();
  // Settings count too, because the aisle order is read from them.
  watch(_context.state, &AppState::changed,
        [](Collections c) { return c.testAnyFlags(Collection::shopping | Collection::settings); });
}

ShoppingSection::~ShoppingSection() = default;

void ShoppingSection::refresh() {
  const Theme& t = *_context.theme;
  AppState& state = *_context.state;
  // Without a shopping list the default snapshot is used, which hides the section just as an empty
  // list does.
  ShoppingSectionSnapshot s = state.shopping
                                  ? shoppingSectionSnapshot(*state.shopping, state.settings().shopByAisle, _compact,
                                                            _fontScale, _max)
                                  : ShoppingSectionSnapshot{};
  // Read before the snapshot is replaced below, so that the end can tell whether presence changed.
  const bool was = _snapshot.present;
  // The count is part of the caption, so ticking one of 9 items builds a new label for 8. When the
  // list runs empty the old label is only hidden, and it is shown again if the same caption
  // returns.
  if (s.present && (!_label || s.caption != _caption)) {
    // Later: the label's own "Open" may be what led here.
    if (_label) {
      // Deletion waits for the event loop; hiding now keeps the old label from showing beside the
      // new one.
      _label->hide();
      _label->deleteLater();
    }
    auto* open = new QPushButton(QStringLiteral("Open"));
    open->setObjectName(QStringLiteral("openShopping"));
    open->setProperty("kind", QStringLiteral("text"));
    open->setFont(themeFont(t, 12.5 * _fontScale, 600));
    connect(open, &QPushButton::clicked, this, [this] {
      if (_openPage) _openPage();
    });
    _label = new SectionLabel(t, s.caption, open, std::nullopt, this);
    _label->setObjectName(QStringLiteral("shoppingSection.label"));
    _column->insertWidget(0, _label);
    _caption = s.caption;
  }
  if (_label) _label->setVisible(s.present);
  _box->setVisible(s.present);

  _rows->begin();
  for (const ShopSectionRow& row : s.rows) {
    // The callback copies the id, since `row` belongs to the local snapshot, which is gone by the
    // time of a tap.
    auto* view = _rows->keep<ShoppingSectionRow>(QStringLiteral("shopsec-") + row.id, [&] {
      return new ShoppingSectionRow(t, s, [this, id = row.id] { tickListed(*_context.state, id); }, _box);
    });
    view->setRow(row);
  }
  _rows->end();
  _more->setFont(themeFont(t, s.moreSize, 400));
  setPlainText(_more, s.more);
  _more->setVisible(!s.more.isEmpty());
  _snapshot = std::move(s);
  // Sent last, so a receiver that reads snapshot() gets the new state. The first refresh sends it
  // only if there are items.
  if (was != _snapshot.present) emit presentChanged(_snapshot.present);
}

}  // namespace mp
