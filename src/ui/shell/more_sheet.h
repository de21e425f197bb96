#pragma once

#include "ui/shell/main_window_snapshot.h"
#include "ui/theme/theme.h"

#include <QCoroTask>

#include <optional>

class QWidget;

namespace mp {

class Presenter;

// The phone layout's "More" sheet: a three-column grid of the other places.
// Gives the chosen tile's value (a section, -1 routines, -2 medications),
// none when the sheet was closed without a choice.
QCoro::Task<std::optional<int>> showMoreSheet(Presenter& presenter, const Theme& theme, QWidget* parent,
                                              QList<MoreTile> tiles);

}  // namespace mp
