#include "ui/widget/inline_edit_frame_snapshot.h"

#include <QLocale>

namespace mp {

bool inlineSameDay(const std::optional<Time>& moment, int days, Time now) {
  return moment && moment->date() == now.date().addDays(days);
}

Time inlineDayAt(int days, Time now, QTime clock) { return Time::fromLocal(now.date().addDays(days), clock); }

// In the English every other date text of the program uses.
QString inlineChipDate(Time moment) {
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(moment.date(), QStringLiteral("ddd d MMM"));
}

DateBounds inlinePickBounds(Time now) {
  const int year = now.date().year();
  return {.first = QDate(year - 1, 1, 1), .last = QDate(year + 10, 1, 1)};
}

}  // namespace mp
