#pragma once

#include "core/records/reminder.h"
#include "core/records/record_ptrs.h"
#include "ui/kit/presenter.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QPoint>

#include <functional>
#include <optional>

class QWidget;

namespace mp {

struct Theme;

// The quick menu's entries for a reminder: "tmr", "week", "nodate" (dated ones
// only), "done", "open", "delete".
QList<MenuEntry> reminderQuickMenu(const Reminder& reminder);

// A menu as the rows of a bottom sheet: the title (plain text, at most two
// lines), then one row per entry; a row answers its key through `choose`.
QWidget* menuSheetContent(const Theme& theme, const QString& title, const QList<MenuEntry>& entries,
                          const std::function<void(const QString&)>& choose);

// Opens the quick menu of a reminder: a pop-up at `at`, else a sheet from the
// bottom with its title; completes once the chosen action was carried out.
QCoro::Task<> showReminderQuickMenu(ViewContext ctx, QWidget* view, ReminderPtr reminder,
                                    std::function<void()> onEdit, std::optional<QPoint> at = std::nullopt);

}  // namespace mp
