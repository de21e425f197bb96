#include "ui/widget/inline_edit_frame_slot.h"

#include "core/state/app_state.h"
#include "ui/widget/inline_event_editor_view.h"
#include "ui/widget/inline_note_editor_view.h"
#include "ui/widget/inline_reminder_editor_view.h"
#include "ui/widget/widget_actions.h"

#include <QPointer>

namespace mp {

namespace {

// Each button first closes the editor, then does its own part.
InlineEditorActions inlineSlotActions(WidgetActions* actions, std::function<void(WidgetActions&)> remove,
                                      std::function<void(WidgetActions&)> done, QString openRequest) {
  const QPointer<WidgetActions> acting(actions);
  auto closing = [acting](std::function<void(WidgetActions&)> then) -> std::function<void()> {
    return [acting, then = std::move(then)] {
      if (!acting) return;
      acting->closeEditor();
      if (then) then(*acting);
    };
  };
  return {.close = closing({}),
          .remove = closing(std::move(remove)),
          .done = closing(std::move(done)),
          .open = closing([openRequest](WidgetActions& a) { a.enterApp(openRequest); })};
}

CalendarEventPtr inlineSlotEvent(const AppState& state, const EventOccurrence& occurrence) {
  for (const CalendarEventPtr& e : state.events())
    if (e->id == occurrence.event.id) return e;
  return std::make_shared<CalendarEvent>(occurrence.event);
}

}  // namespace

QWidget* keepInlineEditor(KeyedChildren& keyed, const ViewContext& ctx, WidgetActions* actions, const WidgetRow& row) {
  switch (row.kind) {
    case WidgetRowKind::reminder:
    case WidgetRowKind::project: {
      const QString id = row.reminder->id;
      auto* editor = keyed.keep<InlineReminderEditor>(QStringLiteral("edit-") + id, [&] {
        return new InlineReminderEditor(
            ctx, row.reminder,
            inlineSlotActions(
                actions, [id](WidgetActions& a) { a.deleteReminder(id); }, [id](WidgetActions& a) { a.tick(id); },
                QStringLiteral("reminder:") + id));
      });
      editor->setReminder(row.reminder);
      return editor;
    }
    case WidgetRowKind::event: {
      const QString id = row.occurrence->event.id;
      return keyed.keep<InlineEventEditor>(QStringLiteral("edit-ev-") + id, [&] {
        return new InlineEventEditor(
            ctx, inlineSlotEvent(*ctx.state, *row.occurrence),
            inlineSlotActions(actions, [id](WidgetActions& a) { a.deleteEvent(id); }, {}, QStringLiteral("calendar")));
      });
    }
    case WidgetRowKind::note: {
      const QString id = row.note->id;
      return keyed.keep<InlineNoteEditor>(QStringLiteral("edit-note-") + id, [&] {
        return new InlineNoteEditor(
            ctx, row.note,
            inlineSlotActions(actions, [id](WidgetActions& a) { a.deleteNote(id); }, {}, QStringLiteral("note:") + id));
      });
    }
    case WidgetRowKind::upcoming:
    case WidgetRowKind::routine: break;
  }
  return nullptr;
}

}  // namespace mp
