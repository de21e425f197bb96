/*
 * Turns an assistant action into a label of icon, title and sub-line. The action's type picks the
 * branch in aiActionLabel; small helpers word the parts, and empty parts are dropped before
 * joining. Actions that refer to an existing item carry just its id, which ItemTitles resolves
 * against the app state, first by scanning and, after enough lookups, through an index. Nothing
 * here carries out the action or changes the state.
 */
#include "ui/pages/assistant/ai_action_label.h"

#include "core/assistant/ai_action.h"
#include "core/format/date_time_format.h"
#include "core/format/kind_label.h"
#include "core/json/json.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/reminder_tile_snapshot.h"

#include <QStringList>

namespace mp {

namespace {

// Skipping empty parts avoids stray separators: "", "Calendar event" and "Paris" give "Calendar
// event · Paris".
QString joinedParts(const QStringList& parts) {
  QStringList kept;
  for (const QString& p : parts)
    if (!p.isEmpty()) kept << p;
  return kept.join(QStringLiteral(" · "));
}

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The first four items, then " +N more".
QString shoppingItems(const AiAction& action) {
  // An action for a single item may have no steps; its title is then the item.
  const QStringList items = action.steps.isEmpty() ? QStringList{action.title} : action.steps;
  QString text = items.mid(0, 4).join(QStringLiteral(", "));
  // Six items show the first four and " +2 more".
  if (items.size() > 4) text += QStringLiteral(" +%1 more").arg(items.size() - 4);
  return text;
}

// A missing or unknown kind name counts as a task, so the label can still be made.
ItemKind reminderKind(const AiAction& action) {
  if (!action.kind) return ItemKind::task;
  return enumFromName<ItemKind>(action.kind->toStdString()).value_or(ItemKind::task);
}

QString reminderKindIcon(ItemKind kind) {
  return kind == ItemKind::task ? QStringLiteral("check_circle_outline") : kindIcon(kind);
}

// Adds one phrase for each field the action sets, in a fixed order. A title "Dentist" with pinned
// set to false gives: rename to "Dentist" · unpin it.
QString updateParts(const AiAction& action, const Settings& settings) {
  QStringList parts;
  if (!action.title.isEmpty()) parts << QStringLiteral("rename to ") + quoted(action.title);
  if (action.clearDue) parts << QStringLiteral("no date");
  if (action.due) parts << QStringLiteral("move to ") + fmtDue(*action.due, settings, action.allDay.value_or(false));
  // A new end is mentioned only when the start stays; with a new due the move phrase stands alone.
  if (action.end && !action.due) parts << QStringLiteral("ends ") + fmtDue(*action.end, settings);
  if (action.location) parts << QStringLiteral("at ") + *action.location;
  // Only the presence of the key is tested, and the text of the notes is not shown.
  if (action.keys.contains(QStringLiteral("notes"))) parts << QStringLiteral("new notes");
  if (action.steps.size() == 1) parts << QStringLiteral("add step ") + quoted(action.steps.first());
  else if (action.steps.size() > 1) parts << QStringLiteral("add %1 steps").arg(action.steps.size());
  if (action.pinned) parts << (*action.pinned ? QStringLiteral("pin it") : QStringLiteral("unpin it"));
  return joinedParts(parts);
}

// Compares through the settings' JSON form, so one routine serves any key and value type: a switch
// reads "false → true". A key not found there, or an action without a value, shows as null.
QString settingChange(const AppState& state, const AiAction& action) {
  const Json now = state.settings().toJson();
  const std::string key = action.key.value_or(QString()).toStdString();
  const auto found = now.find(key);
  const Json before = found != now.end() ? *found : Json(nullptr);
  const Json after = action.value.value_or(Json(nullptr));
  return QString::fromStdString(dumpCompact(before)) + QStringLiteral(" → ") + QString::fromStdString(dumpCompact(after));
}

}  // namespace

// Searches reminders, then notes, then events, and the first match wins; buildIndex() must keep
// the same precedence.
std::optional<QString> ItemTitles::find(const QString& id) {
  for (const ReminderPtr& r : _state.reminders())
    if (r->id == id) return r->title;
  for (const NotePtr& n : _state.notes())
    if (n->id == id) return n->title.isEmpty() ? QStringLiteral("Untitled note") : n->title;
  for (const CalendarEventPtr& e : _state.events())
    if (e->id == id) return e->title;
  return std::nullopt;
}

bool ItemTitles::findEvent(const QString& id) {
  for (const CalendarEventPtr& e : _state.events())
    if (e->id == id) return true;
  return false;
}

void ItemTitles::buildIndex() {
  // Inserted from the last item back to the first, so the first of an id wins.
  const auto add = [this](const auto& list, auto titleOf) {
    for (auto it = list.crbegin(); it != list.crend(); ++it) _titles.insert((*it)->id, titleOf(**it));
  };
  _titles.reserve(_state.reminders().size() + _state.notes().size() + _state.events().size());
  // Inserting replaces an earlier entry of the same id, so the lists go in reverse precedence:
  // events, notes, then reminders, which win as they do in find().
  add(_state.events(), [](const CalendarEvent& e) { return e.title; });
  add(_state.notes(), [](const Note& n) { return n.title.isEmpty() ? QStringLiteral("Untitled note") : n.title; });
  add(_state.reminders(), [](const Reminder& r) { return r.title; });
  _events.reserve(_state.events().size());
  // Event ids need their own set, because the title index does not tell which list an id came
  // from.
  for (const CalendarEventPtr& e : _state.events()) _events.insert(e->id);
  _indexed = true;
}

// Falls back to "an item" both for an absent id and for one the state does not hold, so the label
// still reads as a sentence.
QString ItemTitles::title(const std::optional<QString>& id) {
  if (!id) return QStringLiteral("an item");
  // The counter is shared with isEvent(). The first kScansBeforeIndex lookups scan the lists,
  // which is cheaper for a few labels; the next one builds the index, and the count stops there.
  if (!_indexed && ++_lookups > kScansBeforeIndex) buildIndex();
  if (_indexed) return _titles.value(*id, QStringLiteral("an item"));
  return find(*id).value_or(QStringLiteral("an item"));
}

bool ItemTitles::isEvent(const std::optional<QString>& id) {
  if (!id) return false;
  if (!_indexed && ++_lookups > kScansBeforeIndex) buildIndex();
  return _indexed ? _events.contains(*id) : findEvent(*id);
}

bool isAddingAction(const AiAction& action) {
  static const QSet<QString> adding{QStringLiteral("reminder"), QStringLiteral("note"), QStringLiteral("event"),
                                    QStringLiteral("shop")};
  return adding.contains(action.type);
}

// For a single label; a caller making many should keep one ItemTitles and use the other overload,
// so that the lookups add up and the index pays off.
AiActionLabel aiActionLabel(const AppState& state, const AiAction& action) {
  ItemTitles titles(state);
  return aiActionLabel(state, action, titles);
}

AiActionLabel aiActionLabel(const AppState& state, const AiAction& action, ItemTitles& titles) {
  const Settings& settings = state.settings();
  const QString& type = action.type;
  if (type == QLatin1String("note")) return {QStringLiteral("sticky_note_2"), action.title, QStringLiteral("New note")};
  if (type == QLatin1String("event")) {
    return {QStringLiteral("event"), action.title,
            joinedParts({action.due ? fmtDue(*action.due, settings, action.allDay.value_or(false)) : QString(),
                         QStringLiteral("Calendar event"), action.location.value_or(QString())})};
  }
  if (type == QLatin1String("reminder")) {
    const ItemKind kind = reminderKind(action);
    QStringList parts{action.due ? fmtDue(*action.due, settings) : QString(), kindLabel(kind)};
    if (!action.steps.isEmpty()) parts << QString::number(action.steps.size()) + QStringLiteral(" steps");
    // Values are listed without their keys, and "about" is left out of the label.
    for (const auto& [key, value] : action.meta)
      if (key != QLatin1String("about")) parts << value;
    return {reminderKindIcon(kind), action.title, joinedParts(parts)};
  }
  if (type == QLatin1String("update"))
    return {QStringLiteral("edit"), QStringLiteral("Change: ") + titles.title(action.id), updateParts(action, settings)};
  if (type == QLatin1String("done"))
    return {QStringLiteral("check_circle_outline"), QStringLiteral("Mark done: ") + titles.title(action.id), {}};
  if (type == QLatin1String("undone"))
    return {QStringLiteral("radio_button_unchecked"), QStringLiteral("Mark not done: ") + titles.title(action.id), {}};
  if (type == QLatin1String("step"))
    return {QStringLiteral("check_box"), QStringLiteral("Tick step: ") + action.title, titles.title(action.id)};
  if (type == QLatin1String("delete")) {
    // Title and sub-line each look the id up, so one delete label counts as two lookups. An id
    // that is absent or not an event's gets the bin wording.
    return {QStringLiteral("delete_outline"), QStringLiteral("Delete: ") + titles.title(action.id),
            titles.isEvent(action.id) ? QStringLiteral("Calendar event") : QStringLiteral("Goes to the bin")};
  }
  if (type == QLatin1String("setting"))
    return {QStringLiteral("tune"), QStringLiteral("Setting: ") + action.key.value_or(QString()), settingChange(state, action)};
  if (type == QLatin1String("dismissAlerts"))
    return {QStringLiteral("clear_all"), QStringLiteral("Dismiss all alerts"),
            QString::number(state.active().size()) + QStringLiteral(" up now")};
  if (type == QLatin1String("shop"))
    return {QStringLiteral("shopping_cart"), QStringLiteral("Shopping list: ") + shoppingItems(action),
            QStringLiteral("Add to your shopping list")};
  if (type == QLatin1String("shopTick"))
    return {QStringLiteral("shopping_cart"), QStringLiteral("Tick off: ") + shoppingItems(action), {}};
  if (type == QLatin1String("shopRemove"))
    return {QStringLiteral("shopping_cart"), QStringLiteral("Take off the list: ") + shoppingItems(action), {}};
  // An unknown type is still shown, under its raw name, rather than dropped.
  return {QStringLiteral("help_outline"), type, action.title};
}

}  // namespace mp
