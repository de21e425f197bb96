/*
 * Makes a button that moves reminders to tomorrow and offers to take the move back. A click copies
 * the reminders, has the app state move them, and builds an undo from the copies of those that
 * moved. Message and undo then go to offerUndo, or else to a snack bar awaited in a coroutine. The
 * undo keeps a reference to the AppState, which must outlive it.
 */
#include "ui/kit/move_all_button.h"

#include "core/async/spawn.h"
#include "core/state/app_state.h"
#include "ui/kit/presenter.h"
#include "ui/kit/state_reads.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QPointer>
#include <QPushButton>

namespace mp {

namespace {

// Message and undo are taken by value because the coroutine goes on after the click handler has
// returned.
QCoro::Task<> offerOnSnackbar(Presenter* presenter, QPointer<QWidget> view, QString message,
                              std::function<void()> undo) {
  auto offered = presenter->snackbar(view, {.text = message, .action = QStringLiteral("Undo")});
  if (co_await std::move(offered)) undo();
}

}  // namespace

QString movedMessage(const QList<ReminderPtr>& moved) {
  if (moved.size() == 1) return QStringLiteral("Moved to tomorrow: ") + moved.first()->title;
  return QString::number(moved.size()) + QStringLiteral(" moved to tomorrow");
}

std::function<void()> undoMoveAll(AppState& state, const QList<ReminderPtr>& before, const QList<ReminderPtr>& moved) {
  QList<ReminderPtr> copies;
  // Keeps only copies whose id is among the moved: of three reminders given with one moved, the
  // undo restores one.
  for (const ReminderPtr& copy : before)
    for (const ReminderPtr& m : moved)
      if (m->id == copy->id) copies << copy;
  return [&state, copies] {
    for (const ReminderPtr& copy : copies) {
      const ReminderPtr current = reads::reminderById(state, copy->id);
      if (!current || current->deleted) continue;
      // The old times go onto a fresh copy of the current record, so the shared one is not changed
      // in place.
      auto back = std::make_shared<Reminder>(*current);
      back->due = copy->due;
      back->allDay = copy->allDay;
      back->snoozedUntil = copy->snoozedUntil;
      state.upsertReminder(back, false);
    }
  };
}

QPushButton* moveAllButton(const ViewContext& ctx, QWidget* view, QList<ReminderPtr> reminders, const QString& label,
                           OfferUndo offerUndo) {
  const Theme& t = *ctx.theme;
  // Made without a parent, so the caller has to place it in a layout or give it one.
  auto* button = new QPushButton(label);
  button->setObjectName(QStringLiteral("moveAllToTomorrow"));
  button->setProperty("kind", QStringLiteral("text"));
  button->setIcon(materialIcon(QStringLiteral("arrow_forward"), qcolor(t.colors.primary), 15));
  button->setIconSize(QSize(15, 15));
  button->setFont(themeFont(t, 12, 600));
  QObject::connect(button, &QPushButton::clicked, button,
                   [ctx, view = QPointer<QWidget>(view), reminders, offerUndo] {
                     QList<ReminderPtr> before;
                     // Copied in full through JSON before the move, because the list holds shared
                     // pointers and the move could change what they point to.
                     for (const ReminderPtr& r : reminders) before << std::make_shared<Reminder>(Reminder::fromJson(r->toJson()));
                     const QList<ReminderPtr> moved = ctx.state->moveAllToTomorrow(reminders);
                     if (moved.isEmpty()) return;
                     const QString message = movedMessage(moved);
                     auto undo = undoMoveAll(*ctx.state, before, moved);
                     // With no callback, and no visible view or no presenter, the move stands
                     // without an undo offer.
                     if (offerUndo)
                       offerUndo(message, std::move(undo));
                     else if (view && view->isVisible() && ctx.presenter)
                       spawn(offerOnSnackbar(ctx.presenter, view, message, std::move(undo)),
                             QStringLiteral("move all undo"));
                   });
  return button;
}

}  // namespace mp
