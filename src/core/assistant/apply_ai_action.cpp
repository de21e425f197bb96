/*
 * Carries out one proposed action on the app state and returns the sentence to show for it. The
 * action's type picks a function for creating items, changing a setting, the shopping list or the
 * alerts; any other type is taken to concern an existing item, which is looked up by id before the
 * type is examined. What cannot be done is refused by throwing an exception that carries the
 * sentence for the user. Updates change a copy of the stored record and hand that copy to the
 * state.
 */
#include "core/assistant/apply_ai_action.h"

#include "core/ai/ai_exception.h"
#include "core/assistant/repeat_text.h"
#include "core/settings/user_only_settings.h"
#include "core/shopping/shopping.h"
#include "core/state/app_state.h"

namespace mp {

namespace {

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Being marked as not returning lets a function end on a refusal without a return value.
[[noreturn]] void refuse(const QString& sentence) { throw AiException(sentence); }

QString addNote(AppState& state, const AiAction& a) {
  auto note = std::make_shared<Note>(Note{.title = a.title, .body = a.notes, .pinned = a.pinned.value_or(false)});
  state.upsertNote(note);
  return QStringLiteral("Note added");
}

QString addEvent(AppState& state, const AiAction& a) {
  // An event's start is its due time, so unlike a note or a reminder it cannot be added without
  // one.
  if (!a.due) refuse(QStringLiteral("No time was given for ") + quoted(a.title) + QLatin1Char('.'));
  const bool allDay = a.allDay.value_or(false);
  Time end;
  // An end that is not after the start is ignored. A timed event at 14:00 then ends at 15:00; an
  // all-day one due on 1 May at 10:00 ends on 2 May at 0:00.
  if (a.end && *a.end > *a.due)
    end = *a.end;
  else
    end = allDay ? a.due->startOfDay().addDays(1) : *a.due + hours(1);  // an all-day event ends at midnight
  // The source "local" is what later lets this event be updated or deleted, since events from
  // other sources are refused.
  state.upsertEvent(std::make_shared<CalendarEvent>(CalendarEvent{.sourceId = QStringLiteral("local"),
                                                                  .title = a.title,
                                                                  .start = *a.due,
                                                                  .end = end,
                                                                  .allDay = allDay,
                                                                  .location = a.location.value_or(QString()),
                                                                  .description = a.notes}));
  return QStringLiteral("Added to your calendar");
}

QString changeSetting(AppState& state, const AiAction& a) {
  const QString key = a.key.value_or(QString());
  // Has to stay ahead of the change below: it keeps an assistant's proposal from reaching the
  // settings reserved for the user.
  if (onlyTheUserChanges(key)) refuse(QStringLiteral("That setting can only be changed by you, in Settings."));
  const Json value = a.value.value_or(Json());
  if (state.changeSetting(key, value)) return QStringLiteral("Setting changed");
  refuse(QStringLiteral("Couldn't set ") + quoted(key) + QStringLiteral(" to ") + fromUtf8(dumpCompact(value)) +
         QLatin1Char('.'));
}

// Steps replace the title instead of adding to it: a title "Breakfast" with the steps "eggs" and
// "milk" names two things, not three.
QStringList namesOf(const AiAction& a) { return a.steps.isEmpty() ? QStringList{a.title} : a.steps; }

QString shop(AppState& state, const AiAction& a) {
  // The names go in as one text, one to a line, and the answer counts what `add` gave back, not
  // the names asked for.
  const auto added = state.shopping->add(namesOf(a).join(QLatin1Char('\n')));
  if (added.isEmpty()) refuse(QStringLiteral("Nothing to add to the shopping list."));
  if (added.size() == 1) return QStringLiteral("On your shopping list");
  return QStringLiteral("%1 things on your shopping list").arg(added.size());
}

QString shopTickOrRemove(AppState& state, const AiAction& a) {
  const bool tick = a.type == u"shopTick";
  bool found = false;
  // Names that are not on the list are passed over, and the action is refused only when none was
  // found: of "milk" and "tea" with only milk listed, milk is handled and the action succeeds.
  for (const auto& name : namesOf(a)) {
    const auto item = state.shopping->find(name);
    if (!item) continue;
    found = true;
    if (tick)
      state.shopping->toggle(item, true);
    else
      state.shopping->remove(item);
  }
  if (!found) refuse(QStringLiteral("That isn't on your shopping list."));
  return tick ? QStringLiteral("Ticked off") : QStringLiteral("Taken off the list");
}

QString dismissAlerts(AppState& state) {
  // Counted before the dismissal, which is what empties the list being counted.
  const auto count = state.active().size();
  state.dismissAll();
  return count == 1 ? QStringLiteral("1 alert dismissed") : QStringLiteral("%1 alerts dismissed").arg(count);
}

QString addReminder(AppState& state, const AiAction& a) {
  // A kind name that is not known becomes a task instead of a refusal.
  const ItemKind kind = a.kind ? enumFromName<ItemKind>(toUtf8(*a.kind)).value_or(ItemKind::task) : ItemKind::task;
  Reminder reminder{.title = a.title, .notes = a.notes, .listId = ItemKindX::defaultList(kind), .kind = kind};
  if (kind == ItemKind::routine || kind == ItemKind::medication) {
    // Routines and medications have to repeat, so a missing or unreadable repeat text becomes a
    // daily rule.
    reminder.repeat = parseRepeat(a.repeat).value_or(RepeatRule{.freq = RepeatFreq::daily});
    const Time t = now();
    // Without a due time a routine starts today at 7:00 and a medication at 8:00. If it is now
    // 10:00, the medication moves to 8:00 tomorrow while the routine keeps today's date.
    Time due = a.due.value_or(Time::fromLocal(t.date(), QTime(kind == ItemKind::routine ? 7 : 8, 0)));
    // Calendar days, not 24 hours: a dose keeps its clock time across a clock change.
    if (kind == ItemKind::medication && due < t) due = due.addDays(1);
    // Moves the first due time on by whole days until the rule accepts its date; the bound of
    // seven ends the search when it accepts none.
    for (int i = 0; i < 7 && !_fits(reminder.repeat, due.date()); ++i) due = due.addDays(1);
    reminder.due = due;
  } else {
    reminder.repeat = parseRepeat(a.repeat).value_or(RepeatRule{});
    reminder.due = a.due;
  }
  // Must come before the medication's own entry is inserted, because this assignment replaces the
  // whole map.
  reminder.meta = a.meta;
  if (kind == ItemKind::medication) {
    reminder.profileId = QStringLiteral("p_loud");
    reminder.meta.insert(QStringLiteral("med"), reminder.id);
  }
  for (const auto& step : a.steps) reminder.subtasks.append(SubTask{.text = step});
  state.upsertReminder(std::make_shared<Reminder>(std::move(reminder)));
  if (kind == ItemKind::routine) return QStringLiteral("Routine added");
  if (kind == ItemKind::medication) return QStringLiteral("Medication added");
  return QStringLiteral("Added");
}

QString updateReminder(AppState& state, const ReminderPtr& live, const AiAction& a) {
  auto r = std::make_shared<Reminder>(*live);
  // An empty title means that none was given, so an update cannot blank the old one.
  if (!a.title.isEmpty()) r->title = a.title;
  // Clearing is tested first because `due` is empty in that case too. With neither a cleared nor a
  // readable due time, the old one stays.
  if (a.clearDue) {
    r->due.reset();
  } else if (a.due) {
    r->due = a.due;
    // A snooze belongs to the old due time and would otherwise outlast the move.
    r->snoozedUntil.reset();
    if (a.allDay) r->allDay = *a.allDay;
  }
  // The presence of the key decides, not the text: empty notes wipe the old ones, while a missing
  // key keeps them.
  if (a.keys.contains(QStringLiteral("notes"))) r->notes = a.notes;
  if (a.pinned) r->pinned = *a.pinned;
  // Steps are only added, so existing ones keep their ticks. Case is ignored, and steps just
  // appended are compared too: with "Milk" there, "milk", "eggs" and "Eggs" add a single step.
  for (const auto& step : a.steps) {
    const bool known = std::any_of(r->subtasks.begin(), r->subtasks.end(), [&](const SubTask& s) {
      return s.text.compare(step, Qt::CaseInsensitive) == 0;
    });
    if (!known) r->subtasks.append(SubTask{.text = step});
  }
  state.upsertReminder(r);
  return QStringLiteral("Changed");
}

QString updateNote(AppState& state, const NotePtr& live, const AiAction& a) {
  auto n = std::make_shared<Note>(*live);
  if (!a.title.isEmpty()) n->title = a.title;
  if (a.keys.contains(QStringLiteral("notes"))) n->body = a.notes;
  if (a.pinned) n->pinned = *a.pinned;
  state.upsertNote(n);
  return QStringLiteral("Changed");
}

QString updateEvent(AppState& state, const CalendarEventPtr& live, const AiAction& a) {
  auto e = std::make_shared<CalendarEvent>(*live);
  // Has to be taken before the start changes. An event from 10:00 to 11:30 moved to 14:00 ends at
  // 15:30, unless a given end lies after the new start.
  const Duration length = e->end - e->start;
  if (!a.title.isEmpty()) e->title = a.title;
  if (a.due) {
    e->start = *a.due;
    e->end = a.end && *a.end > *a.due ? *a.end : *a.due + length;
  } else if (a.end && *a.end > e->start) {
    // With the start unchanged, a given end is taken only when it lies after that start, so the
    // event keeps a positive length.
    e->end = *a.end;
  }
  if (a.allDay) e->allDay = *a.allDay;
  if (a.location) e->location = *a.location;
  if (a.keys.contains(QStringLiteral("notes"))) e->description = a.notes;
  state.upsertEvent(e);
  return QStringLiteral("Changed");
}

QString tickStep(AppState& state, const ReminderPtr& r, const AiAction& a) {
  const QString wanted = a.title.toLower();
  const SubTask* step = nullptr;
  // A whole match goes before a partial one: with the steps "Buy milk powder" and "Milk", the
  // title "milk" picks the second.
  for (const auto& s : r->subtasks) {
    if (s.text.toLower() == wanted) {
      step = &s;
      break;
    }
  }
  if (!step) {
    // Steps already done are skipped in the partial search, so a loose name reaches the first open
    // step containing it.
    for (const auto& s : r->subtasks) {
      if (!s.done && s.text.toLower().contains(wanted)) {
        step = &s;
        break;
      }
    }
  }
  if (!step) refuse(quoted(r->title) + QStringLiteral(" has no step ") + quoted(a.title) + QLatin1Char('.'));
  // A step that is already ticked counts as success and leaves the state alone.
  if (!step->done) state.tickStep(r, step->id, true);
  return QStringLiteral("Step ticked");
}

QString onExistingItem(AppState& state, const AiAction& a) {
  const QString id = a.id.value_or(QString());
  ReminderPtr reminder;
  NotePtr note;
  CalendarEventPtr event;
  // Reminders are searched first, then notes, then events, each only when nothing was found
  // before, so at most one of the three pointers is set; the branches below rely on that. Deleted
  // records can still be in these lists and are passed over.
  for (const auto& r : state.reminders()) {
    if (!r->deleted && r->id == id) {
      reminder = r;
      break;
    }
  }
  if (!reminder) {
    for (const auto& n : state.notes()) {
      if (!n->deleted && n->id == id) {
        note = n;
        break;
      }
    }
  }
  if (!reminder && !note) {
    for (const auto& e : state.events()) {
      if (!e->deleted && e->id == id) {
        event = e;
        break;
      }
    }
  }
  if (!reminder && !note && !event)
    refuse(QStringLiteral("Couldn't find that item. It may have been changed or deleted."));
  // Tested before the type is looked at, so it covers updating and deleting alike.
  if (event && event->sourceId != u"local")
    refuse(quoted(event->title) + QStringLiteral(" comes from a linked calendar: change it there."));

  if (a.type == u"done" || a.type == u"undone") {
    if (!reminder) refuse(QStringLiteral("Only reminders and projects can be marked done."));
    const bool done = a.type == u"done";
    state.completeReminder(reminder, done);
    return done ? QStringLiteral("Marked done") : QStringLiteral("Marked not done");
  }
  if (a.type == u"step") {
    if (!reminder) refuse(QStringLiteral("Only reminders and projects have steps."));
    return tickStep(state, reminder, a);
  }
  if (a.type == u"delete") {
    if (reminder)
      state.deleteReminder(reminder);
    else if (note)
      state.deleteNote(note);
    else
      state.deleteEvent(event);
    return QStringLiteral("Deleted");
  }
  if (a.type == u"update") {
    if (reminder) return updateReminder(state, reminder, a);
    if (note) return updateNote(state, note, a);
    return updateEvent(state, event, a);
  }
  // Reached only when the id did match an item; with an unknown id the refusal above comes first,
  // whatever the type.
  refuse(QStringLiteral("Pindle suggested something it can't do here (") + quoted(a.type) + QStringLiteral(")."));
}

}  // namespace

QString applyAiAction(AppState& state, const AiAction& action) {
  const QString& type = action.type;
  if (type == u"note") return addNote(state, action);
  if (type == u"event") return addEvent(state, action);
  if (type == u"setting") return changeSetting(state, action);
  if (type == u"shop") return shop(state, action);
  if (type == u"shopTick" || type == u"shopRemove") return shopTickOrRemove(state, action);
  if (type == u"dismissAlerts") return dismissAlerts(state);
  if (type == u"reminder") return addReminder(state, action);
  return onExistingItem(state, action);
}

}  // namespace mp
