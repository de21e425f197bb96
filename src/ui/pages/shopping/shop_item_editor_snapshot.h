#pragma once

#include "ui/pages/reminders/reminder_editor_snapshot.h"

#include <QList>
#include <QString>

namespace mp {

// The "One less" and "One more" buttons beside an amount: shown only while the
// amount (trimmed) is empty or a whole number; an empty amount counts as one.
struct ShopCountSteps {
  bool shown = false;
  // The count is 2 or more.
  bool lessEnabled = false;
  bool operator==(const ShopCountSteps&) const = default;
};

ShopCountSteps shopCountSteps(const QString& amount);
// The count minus one, or empty when that is 1 or less (an empty amount means one).
QString shopOneLess(const QString& amount);
// The count plus one: an empty amount becomes "2".
QString shopOneMore(const QString& amount);

// The aisle chips in aisle order, the working category's selected (none for an
// id not in the table).
QList<EditorChoice> shopAisleChoices(const QString& cat);

}  // namespace mp
