#pragma once

#include <QList>
#include <QString>

namespace mp {

// One thing to buy as typed: a name and an amount ("" when none).
struct ShopEntry {
  QString name;
  QString amount;

  bool operator==(const ShopEntry&) const = default;
};

// The entries of a typed, dictated or assistant-given text, in order. Commas,
// semicolons and line breaks separate entries; empty pieces give none.
QList<ShopEntry> parseShopping(const QString& text);

// One piece of text as an entry; the name is empty when the piece holds nothing.
// Understands "2kg potatoes", "6 pack of beer", "3 x apples", "eggs x 12".
ShopEntry parseShopEntry(const QString& piece);

}  // namespace mp
