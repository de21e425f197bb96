#pragma once

#include "core/records/event_occurrence.h"
#include "core/records/record_ptrs.h"
#include "ui/kit/move_all_button.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace mp {

// What the desktop widget's rows, alert card and editors do. Each action looks
// its item up by id when it acts: sync replaces records with new objects, so a
// row built earlier may hold a stale one. Menus go through the presenter; a
// choice is carried out only while the card still shows.
class WidgetActions final : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    // Sets or clears the item shown as an in-place editor, and redraws.
    std::function<void(std::optional<QString>)> setEditing;
    OfferUndo offerUndo;
  };

  // `view` is the card: menus open over it, and the actions die with it.
  WidgetActions(const ViewContext& ctx, QWidget* view, Hooks hooks);

  const OfferUndo& offerUndo() const { return _hooks.offerUndo; }
  // Opens the main window with a request ("reminder:<id>", "calendar" …).
  void enterApp(const QString& request);

  // Completes an open reminder with an undo offer; reopens a done one without.
  void tick(const QString& reminderId);
  // To the bin, with an undo offer.
  void deleteReminder(const QString& reminderId);
  void deleteNote(const QString& noteId);
  // Events are removed for good; the undo stores the copy taken before.
  void deleteEvent(const QString& eventId);

  // Brings the window forward and shows the item as its in-place editor.
  void edit(const QString& reminderId);
  void editNote(const QString& noteId);
  // A local event's editor, or the menu of a linked one at `globalPos`.
  void editEvent(const EventOccurrence& occurrence, QPoint globalPos);
  void closeEditor();

  // The alert card's right-click menu for the active alert with that key.
  void alertMenu(const QString& alertKey, QPoint globalPos);
  // Ticks one checklist line of a note, found by the line's id.
  void tickChecklistItem(const QString& noteId, const QString& itemId);

  // A copy sharing nothing with `r`, through its JSON text.
  static ReminderPtr copy(const Reminder& r);

 private:
  void startEditing(const QString& editingId);
  QCoro::Task<> runAlertMenu(QString alertKey, QPoint globalPos);
  QCoro::Task<> runLinkedEventMenu(EventOccurrence occurrence, QPoint globalPos);

  ViewContext _ctx;
  QPointer<QWidget> _view;
  Hooks _hooks;
};

}  // namespace mp
