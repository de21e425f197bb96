#pragma once

#include "ui/theme/argb.h"

#include <QString>

namespace mp {

// The ticked colour of the shopping screens.
inline constexpr Argb kShopDoneColor = 0xFF3DD68C;

// The icon (a Material icon name) and colour of an aisle category id; an id
// not in the table gets those of "other".
QString shopCatIcon(const QString& cat);
Argb shopCatColor(const QString& cat);

// An amount as a row shows it: "× 12" for a count, else as typed ("1 kg", "2.5").
QString shopAmountText(const QString& qty);

}  // namespace mp
