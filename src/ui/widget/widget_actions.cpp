/*
 * Carries out taps and menu choices from the widget's cards on the app state. Completing a
 * reminder and deleting a record change the state at once, then hand the undo hook a closure that
 * checks the state again before it puts anything back. The two menus run as coroutines: they wait
 * on the presenter, then use a QPointer to find out whether this object and the card outlived the
 * wait. Editing goes through a single hook, whose string is a bare reminder id or an id prefixed
 * with "note:" or "ev:".
 */
#include "ui/widget/widget_actions.h"

#include "core/async/spawn.h"
#include "core/json/json.h"
#include "core/ports/desktop_steps.h"
#include "core/state/app_state.h"
#include "ui/kit/presenter.h"
#include "ui/kit/state_reads.h"
#include "ui/widget/widget_menus_snapshot.h"

#include <QWidget>

namespace mp {

namespace {

// Returns the pointer by value, or null when no record has the id. Deleted records are not
// skipped, so callers check that flag themselves.
template <typename List>
auto byId(const List& list, const QString& id) -> typename List::value_type {
  for (const auto& item : list)
    if (item->id == id) return item;
  return nullptr;
}

ActiveAlertPtr activeByKey(const AppState& state, const QString& key) {
  for (const ActiveAlertPtr& a : state.active())
    if (a->alert.key == key) return a;
  return nullptr;
}

}  // namespace

WidgetActions::WidgetActions(const ViewContext& ctx, QWidget* view, Hooks hooks)
    : QObject(view), _ctx(ctx), _view(view), _hooks(std::move(hooks)) {}

// Only fields that toJson() writes and fromJson() reads reach the copy, so a new field must be in
// both or an undo loses it.
ReminderPtr WidgetActions::copy(const Reminder& r) {
  return std::make_shared<Reminder>(Reminder::fromJson(parseJson(r.toJson().dump())));
}

void WidgetActions::enterApp(const QString& request) {
  if (_ctx.services.desktop) _ctx.services.desktop->enterApp(request);
}

void WidgetActions::tick(const QString& reminderId) {
  AppState* state = _ctx.state;
  const ReminderPtr r = reads::reminderById(*state, reminderId);
  if (!r || r->deleted) return;
  if (r->done) {
    state->completeReminder(r, false);
    return;
  }
  // Copied before completing, so the undo holds the open state whatever completeReminder() does to
  // the record.
  const ReminderPtr before = copy(*r);
  state->completeReminder(r);
  if (!_hooks.offerUndo) return;
  // The closure captures the state and the copy, not this object, so the offer still works after
  // the card is gone; the state must outlive it.
  _hooks.offerUndo(doneMessage(before->title), [state, before] {
    // Writing the copy back would bring back a reminder deleted or purged since.
    const ReminderPtr now = reads::reminderById(*state, before->id);
    if (!now || now->deleted) return;
    // A second copy goes in, so the stored record shares nothing with the one the closure keeps.
    state->upsertReminder(copy(*before));
  });
}

void WidgetActions::deleteReminder(const QString& reminderId) {
  AppState* state = _ctx.state;
  const ReminderPtr r = reads::reminderById(*state, reminderId);
  if (!r || r->deleted) return;
  state->deleteReminder(r);
  if (!_hooks.offerUndo) return;
  // The undo keeps only the id: it restores the record as it stands then, and does nothing if it
  // is already restored or purged.
  _hooks.offerUndo(deletedMessage(r->title), [state, reminderId] {
    if (const ReminderPtr now = reads::reminderById(*state, reminderId); now && now->deleted) state->restoreReminder(now);
  });
}

void WidgetActions::deleteNote(const QString& noteId) {
  AppState* state = _ctx.state;
  const NotePtr n = byId(state->notes(), noteId);
  if (!n || n->deleted) return;
  state->deleteNote(n);
  if (!_hooks.offerUndo) return;
  _hooks.offerUndo(deletedNoteMessage(n->title), [state, noteId] {
    // Relies on notes() still listing binned notes; one that is no longer listed is left alone.
    if (const NotePtr now = byId(state->notes(), noteId); now && now->deleted) state->restoreNote(now);
  });
}

void WidgetActions::deleteEvent(const QString& eventId) {
  AppState* state = _ctx.state;
  const CalendarEventPtr e = byId(state->events(), eventId);
  if (!e) return;
  // Events carry no deleted flag to reset here, so the whole event is copied before it is removed.
  auto before = std::make_shared<CalendarEvent>(CalendarEvent::fromJson(parseJson(e->toJson().dump())));
  state->deleteEvent(e);
  if (!_hooks.offerUndo) return;
  _hooks.offerUndo(deletedMessage(before->title), [state, before] {
    // Once the calendar itself is gone the event has nowhere to go back to.
    if (state->sourceById(before->sourceId))
      state->upsertEvent(std::make_shared<CalendarEvent>(*before));
  });
}

void WidgetActions::startEditing(const QString& editingId) {
  if (_ctx.services.desktop) {
    try {
      _ctx.services.desktop->focusWindow();
    } catch (const std::exception&) {
      // The editor opens all the same.
    }
  }
  // Comes after the focus attempt, and runs whether or not that attempt threw.
  if (_view && _hooks.setEditing) _hooks.setEditing(editingId);
}

void WidgetActions::edit(const QString& reminderId) { startEditing(reminderId); }

void WidgetActions::editNote(const QString& noteId) { startEditing(QStringLiteral("note:") + noteId); }

void WidgetActions::editEvent(const EventOccurrence& occurrence, QPoint globalPos) {
  if (occurrence.event.sourceId == QLatin1String("local")) {
    // The key names the event and not the day tapped, so each occurrence of a repeating event asks
    // for the same editor.
    startEditing(QStringLiteral("ev:") + occurrence.event.id);
    return;
  }
  spawn(runLinkedEventMenu(occurrence, globalPos), QStringLiteral("linked event menu"));
}

void WidgetActions::closeEditor() {
  if (_hooks.setEditing) _hooks.setEditing(std::nullopt);
}

// Both parameters are taken by value: the coroutine outlives the call that started it, so a
// reference to the caller's occurrence could dangle after the wait.
QCoro::Task<> WidgetActions::runLinkedEventMenu(EventOccurrence occurrence, QPoint globalPos) {
  if (!_ctx.presenter || !_view) co_return;
  QPointer<WidgetActions> self(this);
  auto asked = _ctx.presenter->menuAt(_view, globalPos, linkedEventMenu(*_ctx.state, occurrence));
  const std::optional<QString> choice = co_await std::move(asked);
  // `self` is tested first, because no member may be read once this object is gone. No choice
  // means nothing to do.
  if (!self || !self->_view || !choice) co_return;
  if (*choice == QLatin1String("done"))
    _ctx.state->toggleOccurrenceDone(occurrence);
  else if (*choice == QLatin1String("open"))
    enterApp(QStringLiteral("calendar"));
}

void WidgetActions::alertMenu(const QString& alertKey, QPoint globalPos) {
  spawn(runAlertMenu(alertKey, globalPos), QStringLiteral("alert menu"));
}

QCoro::Task<> WidgetActions::runAlertMenu(QString alertKey, QPoint globalPos) {
  const ActiveAlertPtr shown = activeByKey(*_ctx.state, alertKey);
  if (!_ctx.presenter || !_view || !shown) co_return;
  QPointer<WidgetActions> self(this);
  // Built from the alert as it is now; the answer is applied to the alert looked up again after
  // the wait.
  const AlertMenu menu = mp::alertMenu(*_ctx.state, *shown);
  auto asked = _ctx.presenter->menuAt(_view, globalPos, menu.entries);
  const std::optional<QString> choice = co_await std::move(asked);
  if (!self || !self->_view || !choice) co_return;
  // Another answer, a hotkey or another device may have cleared it meanwhile.
  const ActiveAlertPtr alert = activeByKey(*_ctx.state, alertKey);
  // Applies to "all" as well: if this alert has been cleared, the other alerts stay too.
  if (!alert) co_return;
  AppState* state = _ctx.state;
  // The alert is dismissed even when the menu carries no reminder to edit.
  if (*choice == QLatin1String("edit")) {
    state->dismissAlert(alert);
    if (menu.reminder) edit(menu.reminder->id);
  } else if (const std::optional<Duration> snooze = alertMenuSnooze(*choice)) {
    // Snooze keys are recognised before the fixed ones below, so alertMenuSnooze() must return
    // nothing for "done", "dismiss" and "all".
    state->snoozeAlert(alert, *snooze);
  } else if (*choice == QLatin1String("done")) {
    state->completeAlert(alert);
  } else if (*choice == QLatin1String("dismiss")) {
    state->dismissAlert(alert);
  } else if (*choice == QLatin1String("all")) {
    state->dismissAll();
  }
}

void WidgetActions::tickChecklistItem(const QString& noteId, const QString& itemId) {
  const NotePtr n = byId(_ctx.state->notes(), noteId);
  if (!n || n->deleted) return;
  // A copy: rows and other views may still hold the stored note.
  auto changed = std::make_shared<Note>(*n);
  // Stops at the first line with the id. A line already done, or an id not found, stores nothing,
  // so a second tap causes no extra write.
  for (ChecklistItem& item : changed->checklist) {
    if (item.id != itemId) continue;
    if (item.done) return;
    item.done = true;
    _ctx.state->upsertNote(changed);
    return;
  }
}

}  // namespace mp
