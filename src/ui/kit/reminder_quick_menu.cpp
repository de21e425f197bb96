/*
 * Builds the menu for one reminder, shows it as a pop-up or a bottom sheet, and carries out the
 * choice on AppState. The entry keys tie the parts together: reminderQuickMenu() sets them, the
 * presenter hands the chosen one back, and showReminderQuickMenu() compares it with the same
 * strings. A key renamed in one place must be renamed in the other, or its entry does nothing. The
 * labels are free to change.
 */
#include "ui/kit/reminder_quick_menu.h"

#include "core/state/app_state.h"
#include "ui/kit/tappable.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace mp {

// The returned widget has no parent, so the caller must take ownership of it. Its layouts adopt
// the heading and rows as children.
QWidget* menuSheetContent(const Theme& theme, const QString& title, const QList<MenuEntry>& entries,
                      const std::function<void(const QString&)>& choose) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(8, 0, 8, 8);
  column->setSpacing(0);
  auto* heading = new QLabel;
  // Keeps a title that looks like markup from being rendered as such; it is shown as typed.
  heading->setTextFormat(Qt::PlainText);
  heading->setText(title);
  heading->setWordWrap(true);
  heading->setFont(themeFont(theme, 15, 600));
  heading->setMaximumHeight(heading->fontMetrics().lineSpacing() * 2);
  heading->setContentsMargins(12, 4, 12, 8);
  column->addWidget(heading);
  for (const MenuEntry& e : entries) {
    // The row holds its own copies of the callback and the key, because a tap comes long after
    // this function and its arguments are gone.
    auto* row = new Tappable([choose, key = e.key] { choose(key); });
    row->setObjectName(e.key);
    row->setLook(0, 0, theme.measures.listTileRadius, withOpacity(theme.colors.text, 0.06));
    row->setMinimumHeight(48);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(16);
    auto* icon = new QLabel;
    icon->setPixmap(materialIcon(e.icon, qcolor(e.destructive ? theme.colors.error : theme.colors.muted), 22)
                        .pixmap(22, 22));
    auto* label = new QLabel(e.label);
    label->setFont(themeFont(theme, theme.text.bodyLarge));
    line->addWidget(icon);
    line->addWidget(label, 1);
    column->addWidget(row);
  }
  return box;
}

QList<MenuEntry> reminderQuickMenu(const Reminder& r) {
  QList<MenuEntry> entries{
      {.key = QStringLiteral("tmr"), .label = QStringLiteral("Move to tomorrow"), .icon = QStringLiteral("arrow_forward")},
      {.key = QStringLiteral("week"), .label = QStringLiteral("Move to next week"), .icon = QStringLiteral("date_range")},
  };
  if (r.due)
    entries << MenuEntry{.key = QStringLiteral("nodate"), .label = QStringLiteral("No date (keep as a to-do)"),
                         .icon = QStringLiteral("event_busy")};
  // The key stays "done" under either label, since the action simply flips the reminder's current
  // state.
  entries << MenuEntry{.key = QStringLiteral("done"),
                       .label = r.done ? QStringLiteral("Not done") : QStringLiteral("Done"),
                       .icon = QStringLiteral("check_circle")}
          << MenuEntry{.key = QStringLiteral("open"), .label = QStringLiteral("Edit…"), .icon = QStringLiteral("edit")}
          << MenuEntry{.key = QStringLiteral("delete"), .label = QStringLiteral("Delete"),
                       .icon = QStringLiteral("delete"), .destructive = true};
  return entries;
}

// The context, reminder and callback are taken by value because a coroutine outlives the call that
// started it, and references could dangle by the time it resumes. The view is a bare pointer, so
// after the first wait it is reached through the guard.
QCoro::Task<> showReminderQuickMenu(ViewContext ctx, QWidget* view, ReminderPtr reminder,
                                    std::function<void()> onEdit, std::optional<QPoint> at) {
  QPointer<QWidget> guard(view);
  const QList<MenuEntry> entries = reminderQuickMenu(*reminder);
  std::optional<QString> chosen;
  if (at) {
    auto asked = ctx.presenter->menuAt(view, *at, entries);
    chosen = co_await std::move(asked);
  } else {
    const Theme theme = *ctx.theme;
    // Theme, title and entries are copied into the builder, so it does not lean on this
    // coroutine's locals when the presenter calls it.
    SheetRequest request{.title = reminder->title,
                         .content = [theme, title = reminder->title, entries](auto choose) {
                           return menuSheetContent(theme, title, entries, choose);
                         }};
    auto asked = ctx.presenter->sheet(view, std::move(request));
    chosen = co_await std::move(asked);
  }
  // No choice means that the menu was closed without picking an entry, and nothing is changed.
  if (!chosen) co_return;
  AppState& state = *ctx.state;
  const QString& key = *chosen;
  if (key == QLatin1String("tmr")) {
    state.moveToDay(reminder, 1);
  } else if (key == QLatin1String("week")) {
    state.moveToDay(reminder, 7);
  } else if (key == QLatin1String("nodate")) {
    // Works on a copy, so that other holders of the shared record do not see it change before the
    // state does. The snooze goes with the due date; a pending one would still put a time on the
    // reminder's tile.
    auto undated = std::make_shared<Reminder>(*reminder);
    undated->due.reset();
    undated->snoozedUntil.reset();
    state.upsertReminder(undated);
  } else if (key == QLatin1String("done")) {
    state.completeReminder(reminder, !reminder->done);
  } else if (key == QLatin1String("open")) {
    if (onEdit) onEdit();
  } else if (key == QLatin1String("delete")) {
    state.deleteReminder(reminder);
    // The view may have been destroyed or hidden while the menu was open. The deletion stands, and
    // just the offer to undo it is dropped.
    if (!guard || !guard->isVisible()) co_return;
    auto offered = ctx.presenter->snackbar(
        guard, {.text = QStringLiteral("Deleted: ") + reminder->title, .action = QStringLiteral("Undo")});
    // This coroutine's own pointer keeps the deleted record alive while the snack bar is up, so
    // Undo can put the very same one back.
    if (co_await std::move(offered)) state.restoreReminder(reminder);
  }
}

}  // namespace mp
