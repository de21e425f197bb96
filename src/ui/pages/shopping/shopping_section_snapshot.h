#pragma once

#include "ui/theme/argb.h"

#include <QList>
#include <QString>

namespace mp {

class Shopping;

// One item to get in the short "Shopping" section: a ring to tick it, its
// name and its amount.
struct ShopSectionRow {
  QString id;
  QString name;
  // "× 12" or as typed; empty when none.
  QString amount;
  Argb ring = 0;
  bool operator==(const ShopSectionRow&) const = default;
};

// The "Shopping" section of the Today page (a card) and of the desktop widget
// (compact, stacked by the host).
struct ShoppingSectionSnapshot {
  // False when nothing is left to get, ticked items or not: no caption, no card.
  bool present = false;
  // "Shopping · 9": every item to get, not only those shown.
  QString caption;
  QList<ShopSectionRow> rows;
  // "+3 more"; empty when every item to get shows.
  QString more;
  bool compact = false;
  double ringSize = 20;
  double gap = 12;
  double nameSize = 14.5;
  double amountSize = 12.5;
  double moreSize = 12;
  int rowPadding = 7;
  bool operator==(const ShoppingSectionSnapshot&) const = default;
};

// The first `max` items to get, in aisle order when `byAisle` (the setting
// "shopByAisle"), else in the order they were added.
ShoppingSectionSnapshot shoppingSectionSnapshot(const Shopping& shopping, bool byAisle, bool compact = false,
                                                double fontScale = 1.0, int max = 6);

}  // namespace mp
