#pragma once

#include "core/shopping/shop_item.h"
#include "ui/kit/presenter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace mp {

class Shopping;
struct Settings;

// What one line of the Shopping page's list is.
enum class ShopLineKind {
  // "Your shopping list is empty" with its explanation.
  emptyHint,
  // A green check and "Everything is in the trolley".
  allInTrolley,
  aisle,
  item,
  // "IN THE TROLLEY · n" with the chevron and "Clear ticked".
  trolley,
};

// One line of the list, kept by `key` across redraws: "shop-" + the item id
// for an item (ticked or not), "aisle-" + the category for a heading.
struct ShopLine {
  ShopLineKind kind = ShopLineKind::item;
  QString key;
  // An aisle heading: its category and the number to get in it; the trolley: the number ticked.
  QString cat;
  int count = 0;
  // An item row: the item as listed now.
  ShopItemPtr item;
};

struct ShoppingPageSnapshot {
  // "One list on all your devices", "3 to get · 2 in the trolley", "Nothing left to get · 3 in the trolley".
  QString subtitle;
  // Nothing to get and nothing ticked.
  bool empty = true;
  int toGet = 0;
  int ticked = 0;
  std::vector<ShopLine> lines;
};

// The page's list: the items to get (grouped by aisle when `byAisle`, else in
// the order added), then the trolley heading and, while `trolleyOpen`, the
// ticked items, most recently ticked first.
ShoppingPageSnapshot shoppingPageSnapshot(const Shopping& shopping, bool byAisle, bool trolleyOpen);

// The "List options" menu: the two switches, a divider, the three actions.
QList<MenuEntry> shoppingMenu(const Settings& settings, const ShoppingPageSnapshot& page);

// The entry being typed in the add box: the last piece after ",", ";" or a
// line break, trimmed and in lower case.
QString shopTypedPiece(const QString& box);
// The names to offer under the add box: with nothing being typed the ten best,
// else the first eight of the best sixty that contain the typed piece and are not it.
QStringList shopSuggest(const Shopping& shopping, const QString& box);
// The add box once a suggestion is taken: the piece being typed dropped and
// the rest followed by ", " (empty when nothing remains); a box that ends in
// a separator stays as it is.
QString shopBoxAfterSuggestion(const QString& box);

}  // namespace mp
