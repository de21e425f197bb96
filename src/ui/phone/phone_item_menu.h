#pragma once

#include "core/phone/phone_item.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QList>
#include <QPoint>

#include <functional>
#include <optional>

class QWidget;

namespace mp {

struct MenuEntry;
struct Settings;

// The entries of one notification's menu: "Make this one a to-do", the app's
// caption, its four modes with the current one ticked, "Choose for every app…".
QList<MenuEntry> phoneItemMenuEntries(const PhoneItem& item, const Settings& settings);

// Opens the menu of one notification at `at` (else under `from`) and carries
// out the choice. `onDone` runs after every choice that settles the item
// (all but "Pop up as an alert" and the dialog); the alert card passes the
// answer to its alert. The choice is applied even when `from` is gone by
// then; only the snack bar and the dialog need it.
QCoro::Task<> showPhoneItemMenu(ViewContext ctx, QWidget* from, PhoneItemPtr item, std::optional<QPoint> at,
                                std::function<void()> onDone);

}  // namespace mp
