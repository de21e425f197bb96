#pragma once

#include "ui/add_menu/add_kind.h"

#include <QCoroTask>
#include <QList>
#include <QPoint>

#include <optional>

class QWidget;

namespace mp {

struct MenuEntry;
class Presenter;

// The eleven entries in menu order, dividers above "Calendar event" and "Warranty".
QList<MenuEntry> addMenuEntries();

// Shows the add menu with its top-left corner at `windowPos` (a point in the
// window of `owner`); gives the chosen kind, none when the menu was dismissed.
QCoro::Task<std::optional<AddKind>> showAddMenu(Presenter& presenter, QWidget* owner, QPoint windowPos);

}  // namespace mp
