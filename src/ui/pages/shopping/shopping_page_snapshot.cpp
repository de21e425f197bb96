/*
 * Turns the shopping list and the text of the add box into plain data for the page: its lines, its
 * menu entries and the names to offer. The lines carry stable keys, by which the page can match
 * them to widgets. The functions for the add box share one set of separators, so the piece matched
 * against suggestions is the piece dropped when one is taken.
 */
#include "ui/pages/shopping/shopping_page_snapshot.h"

#include "core/settings/settings.h"
#include "core/shopping/shopping.h"

#include <QRegularExpression>

namespace mp {

namespace {

// A local static, so the pattern is built on the first call and reused on later ones.
const QRegularExpression& entrySeparators() {
  static const QRegularExpression separators(QStringLiteral("[,;\\n]"));
  return separators;
}

}  // namespace

ShoppingPageSnapshot shoppingPageSnapshot(const Shopping& shopping, bool byAisle, bool trolleyOpen) {
  ShoppingPageSnapshot s;
  const QList<ShopItemPtr> toGet = shopping.toGet(byAisle);
  const QList<ShopItemPtr> got = shopping.got();
  s.toGet = int(toGet.size());
  s.ticked = int(got.size());
  s.empty = toGet.isEmpty() && got.isEmpty();
  // An empty list still yields one line, the hint, so the page needs no separate layout for it.
  if (s.empty) {
    s.subtitle = QStringLiteral("One list on all your devices");
    s.lines.push_back({.kind = ShopLineKind::emptyHint, .key = QStringLiteral("shopEmpty")});
    return s;
  }
  s.subtitle = s.toGet > 0 ? QStringLiteral("%1 to get").arg(s.toGet) : QStringLiteral("Nothing left to get");
  if (s.ticked > 0) s.subtitle += QStringLiteral(" · %1 in the trolley").arg(s.ticked);

  // Space for every item and some headings; it is a hint for the vector and not a limit.
  s.lines.reserve(std::size_t(toGet.size() + got.size() + 20));
  if (toGet.isEmpty()) s.lines.push_back({.kind = ShopLineKind::allInTrolley, .key = QStringLiteral("shopAllGot")});
  for (qsizetype i = 0; i < toGet.size(); ++i) {
    const ShopItemPtr& item = toGet[i];
    // A heading starts where the category differs from the item before, and the inner loop counts
    // ahead to the end of that run. With categories egg, egg, pets it adds a heading with 2 at
    // index 0 and one with 1 at index 2. Items of a category must be adjacent in `toGet`, or the
    // same heading key would appear twice.
    if (byAisle && (i == 0 || toGet[i - 1]->cat != item->cat)) {
      int inAisle = 1;
      while (i + inAisle < toGet.size() && toGet[i + inAisle]->cat == item->cat) ++inAisle;
      s.lines.push_back({.kind = ShopLineKind::aisle, .key = QStringLiteral("aisle-") + item->cat, .cat = item->cat,
                         .count = inAisle});
    }
    s.lines.push_back({.kind = ShopLineKind::item, .key = QStringLiteral("shop-") + item->id, .item = item});
  }
  if (!got.isEmpty()) {
    // The heading is added even while the trolley is folded, as it is what unfolds it.
    s.lines.push_back({.kind = ShopLineKind::trolley, .key = QStringLiteral("shopTrolley"), .count = s.ticked});
    if (trolleyOpen)
      for (const ShopItemPtr& item : got)
        s.lines.push_back({.kind = ShopLineKind::item, .key = QStringLiteral("shop-") + item->id, .item = item});
  }
  return s;
}

// The keys are the answers that `ShoppingPage::openMenu` compares against, so the two must change
// together. Actions with nothing to act on are disabled.
QList<MenuEntry> shoppingMenu(const Settings& settings, const ShoppingPageSnapshot& page) {
  return {
      {.key = QStringLiteral("aisle"), .label = QStringLiteral("Group by aisle"), .checkable = true,
       .checked = settings.shopByAisle},
      {.key = QStringLiteral("autoClear"), .label = QStringLiteral("Remove ticked items after a day"), .checkable = true,
       .checked = settings.shopAutoClear},
      {.key = QStringLiteral("copy"), .label = QStringLiteral("Copy the list (to send to someone)"),
       .icon = QStringLiteral("content_copy"), .enabled = page.toGet > 0, .separatorBefore = true},
      {.key = QStringLiteral("clearTicked"), .label = QStringLiteral("Clear ticked items"),
       .icon = QStringLiteral("remove_done"), .enabled = page.ticked > 0},
      {.key = QStringLiteral("clearAll"), .label = QStringLiteral("Clear the whole list"),
       .icon = QStringLiteral("delete_sweep"), .destructive = true, .enabled = !page.empty},
  };
}

// "milk, 2 Br" gives "2 br". Splitting keeps empty pieces, so "milk," gives an empty text, meaning
// that nothing is being typed.
QString shopTypedPiece(const QString& box) {
  const QStringList pieces = box.split(entrySeparators());
  return pieces.isEmpty() ? QString() : pieces.last().trimmed().toLower();
}

QStringList shopSuggest(const Shopping& shopping, const QString& box) {
  const QString typed = shopTypedPiece(box);
  if (typed.isEmpty()) return shopping.suggestions(10);
  QStringList offered;
  for (const QString& name : shopping.suggestions(60)) {
    const QString key = name.toLower();
    // Both sides are in lower case, so the match ignores case; the name itself is offered in its
    // own spelling.
    if (key.contains(typed) && key != typed) offered.append(name);
    if (offered.size() == 8) break;
  }
  return offered;
}

// "milk; bread, bu" splits in three, drops " bu" and becomes "milk, bread, ": the remaining
// separators turn into commas. A lone "bu" leaves an empty box.
QString shopBoxAfterSuggestion(const QString& box) {
  QStringList pieces = box.split(entrySeparators());
  if (pieces.isEmpty() || pieces.last().trimmed().isEmpty()) return box;
  pieces.removeLast();
  return pieces.isEmpty() ? QString() : pieces.join(QLatin1Char(',')) + QStringLiteral(", ");
}

}  // namespace mp
