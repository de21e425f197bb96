#pragma once

#include "core/time/time.h"
#include "ui/kit/presenter.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

// One chip of an in-place editor: a small rounded button, tinted when selected.
struct InlineEditChip {
  // Names the chip for tests and automation ("chipToday", "inlineTime" …).
  QString key;
  QString label;
  // A Material icon name, or empty.
  QString icon;
  bool selected = false;

  bool operator==(const InlineEditChip&) const = default;
};

// Whether `moment` falls on today's date moved by `days` calendar days (month
// and year ends roll over); false for none.
bool inlineSameDay(const std::optional<Time>& moment, int days, Time now);
// Today's date moved by `days` calendar days, at `clock` (midnight by default).
Time inlineDayAt(int days, Time now, QTime clock = QTime(0, 0));
// "Fri 7 Mar": short weekday, day and short month name.
QString inlineChipDate(Time moment);
// The days the editors' date pickers offer: 1 January of last year to
// 1 January ten years from now.
DateBounds inlinePickBounds(Time now);
// The time pickers open on 09:00 for an undated or all-day item.
inline const QTime kInlineDefaultTime{9, 0};

// The red of the editors' delete buttons.
inline constexpr Argb kInlineDeleteColor = 0xFFFF5C6C;

// The tooltip of the open button that ends every editor's action row.
inline const QString kInlineOpenTooltip = QStringLiteral("More… (open it in the app)");

}  // namespace mp
