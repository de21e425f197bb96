/*
 * Works out what the widget's card shows at one moment, as a plain value without any widgets.
 * Settings, records and the open editor go in; header facts, alerts and a list of sections come
 * out. Sections are appended in the order the card shows them, so moving a block moves its
 * section. Counts come from the full lists while rows are cut to a limit, and some sections carry
 * no rows at all. Two steps read the finished list and must stay last: marking the edited row and
 * deciding whether all is clear.
 */
#include "ui/widget/widget_snapshot.h"

#include "core/calendar/day_agenda.h"
#include "core/email/email_service.h"
#include "core/format/date_time_format.h"
#include "core/phone/phone_hub.h"
#include "core/shopping/shopping.h"
#include "core/state/app_state.h"

#include <algorithm>

namespace mp {

namespace {

constexpr Argb kOverdueRed = 0xFFFF5C6C;

// Sections whose rows other parts of the program draw; until they do, each
// keeps its place in the card and shows nothing.
bool drawnHere(WidgetSectionKind kind) {
  // The cases cover all eleven kinds of the enum, so `default` is for a kind added later: its
  // section is kept but not drawn, and it does not prevent "All clear".
  switch (kind) {
    case WidgetSectionKind::routines:
    case WidgetSectionKind::medications:
    case WidgetSectionKind::overdue:
    case WidgetSectionKind::day:
    case WidgetSectionKind::todo:
    case WidgetSectionKind::upcoming:
    case WidgetSectionKind::notes:
    case WidgetSectionKind::projects:
    case WidgetSectionKind::shopping:
    case WidgetSectionKind::phone:
    case WidgetSectionKind::mail: return true;
    default: return false;
  }
}

WidgetSection makeSection(WidgetSectionKind kind, QString key, QString title = {}) {
  WidgetSection s;
  s.kind = kind;
  s.key = std::move(key);
  s.title = std::move(title);
  s.drawn = drawnHere(kind);
  return s;
}

WidgetRow reminderRow(const ReminderPtr& r, WidgetRowKind kind = WidgetRowKind::reminder) {
  // The key is the bare id; a "Coming up" row of the same reminder has "up:" in front, so the two
  // forms count as different rows.
  return {.kind = kind, .key = r->id, .reminder = r};
}

// The first `limit` of `items` as the section's rows: a long list is counted,
// not turned into rows it would cut.
void appendLimitedRows(WidgetSection& s, const QList<ReminderPtr>& items, qsizetype limit,
                       WidgetRowKind kind = WidgetRowKind::reminder) {
  s.limit = limit;
  // With 9 items and a limit of 5 this adds items 0 to 4. The section's count is left to the
  // caller, who knows the full size.
  const qsizetype shown = std::min(items.size(), limit);
  s.rows.reserve(s.rows.size() + shown);
  for (qsizetype i = 0; i < shown; ++i) s.rows.append(reminderRow(items[i], kind));
}

// Names one occurrence, while an editing id is "ev:" plus the event's own id. Match editing ids
// against event.id, not against this key.
QString eventKey(const EventOccurrence& o) { return QStringLiteral("ev:") + o.key(); }

// The entries of the shown days, split at each local midnight in `bounds`
// (one more than the days): one pass over the reminders and one expansion of
// the events for all of them. Each day lists all-day entries first, then by
// sort moment.
std::vector<QList<WidgetRow>> dayLists(const AppState& state, const Settings& settings, const std::vector<Time>& bounds,
                                       QList<ReminderPtr>& firstDayReminders) {
  // `bounds` needs at least two entries; on an empty vector the unsigned subtraction would wrap
  // around.
  const std::size_t days = bounds.size() - 1;
  std::vector<QList<ReminderPtr>> reminders(days);
  for (const ReminderPtr& r :
       state.remindersBetween(bounds.front(), bounds.back(), {.includeDone = settings.widgetShowCompleted})) {
    // The first bound after the due time, less one, is the day that holds it. Due exactly at
    // bounds[1], the search stops at bounds[2], which gives day 1. This relies on each reminder
    // having a due time from the first bound up to, but not including, the last; outside that the
    // index would leave the vector.
    const auto day = std::upper_bound(bounds.begin(), bounds.end(), *r->due) - bounds.begin() - 1;
    reminders[static_cast<std::size_t>(day)].append(r);
  }
  // Handed out as plain reminders, done ones included when the setting shows them; the caller
  // filters them for "Rest to tomorrow".
  firstDayReminders = reminders.front();
  QList<EventOccurrence> occurrences;
  if (settings.widgetShowEvents) occurrences = state.occurrences(bounds.front(), bounds.back());

  std::vector<QList<WidgetRow>> lists(days);
  for (std::size_t i = 0; i < days; ++i) {
    // Reminders are already split by day, but the occurrences are not: each call gets the whole
    // list and the day's two bounds.
    const std::vector<AgendaEntry> entries = dayAgenda(reminders[i], occurrences, bounds[i], bounds[i + 1]);
    QList<WidgetRow>& rows = lists[i];
    rows.reserve(static_cast<qsizetype>(entries.size()));
    for (const AgendaEntry& e : entries) {
      // An entry without a reminder must hold an occurrence, as the other branch dereferences it
      // unchecked.
      if (e.reminder)
        rows.append({.kind = WidgetRowKind::reminder, .key = (*e.reminder)->id, .reminder = *e.reminder, .sortAt = e.at,
                     .allDay = e.allDay});
      else
        rows.append({.kind = WidgetRowKind::event, .key = eventKey(*e.occurrence), .occurrence = std::make_shared<const EventOccurrence>(*e.occurrence),
                     .sortAt = e.at, .allDay = e.allDay});
    }
  }
  return lists;
}

bool editing(const WidgetViewState& view, const QString& id) { return view.editingId && *view.editingId == id; }

WidgetRow upcomingRow(const UpcomingItem& item, const WidgetViewState& view) {
  if (item.reminder) {
    // The row gets its own copy of the reminder, so it does not depend on the caller's list of
    // items.
    auto r = std::make_shared<Reminder>(*item.reminder);
    // The edited item becomes an ordinary reminder row, because markEditedRow() does not look at
    // rows of the upcoming kind and the editor would not open.
    if (editing(view, r->id)) return reminderRow(r);
    return {.kind = WidgetRowKind::upcoming,
            .key = QStringLiteral("up:") + r->id,
            .reminder = r,
            .upcoming = std::make_shared<const UpcomingItem>(item)};
  }
  const EventOccurrence& o = *item.occurrence;
  // The same switch for an event, matched by the event's id so that it holds for whichever
  // occurrence is listed.
  if (editing(view, QStringLiteral("ev:") + o.event.id))
    return {.kind = WidgetRowKind::event, .key = eventKey(o), .occurrence = std::make_shared<const EventOccurrence>(o)};
  return {.kind = WidgetRowKind::upcoming,
          .key = QStringLiteral("up:") + eventKey(o),
          .upcoming = std::make_shared<const UpcomingItem>(item)};
}

// One editor at a time: a repeating event shown on several days is edited in its first row.
void markEditedRow(std::vector<WidgetSection>& sections, const std::optional<QString>& editingId) {
  if (!editingId) return;
  // Sections are searched in card order and the search ends at the first match, so an item listed
  // under both Projects and a day is edited under Projects. An item whose row was cut by a limit
  // gets no editor.
  for (WidgetSection& s : sections) {
    for (WidgetRow& row : s.rows) {
      const bool edited =
          ((row.kind == WidgetRowKind::reminder || row.kind == WidgetRowKind::project) && row.reminder->id == *editingId) ||
          (row.kind == WidgetRowKind::event && QStringLiteral("ev:") + row.occurrence->event.id == *editingId) ||
          (row.kind == WidgetRowKind::note && QStringLiteral("note:") + row.note->id == *editingId);
      if (!edited) continue;
      row.editing = true;
      return;
    }
  }
}

}  // namespace

// The pointer leads into this snapshot's own vector and is valid only while that vector stays
// unchanged; null when no section has the key.
const WidgetSection* WidgetSnapshot::section(const QString& key) const {
  for (const WidgetSection& s : sections)
    if (s.key == key) return &s;
  return nullptr;
}

int widgetDays(const Settings& settings) {
  switch (settings.widgetRange) {
    case WidgetRange::threeDays: return 3;
    case WidgetRange::week: return 7;
    default: return 1;
  }
}

QString moreAlertsText(qsizetype activeAlerts) {
  if (activeAlerts < 2) return {};
  // The first alert has a card of its own and is not counted: 3 active alerts give 3 - 1 = 2, and
  // the plural starts at 3.
  return QStringLiteral("+%1 more alert%2").arg(activeAlerts - 1).arg(activeAlerts >= 3 ? QStringLiteral("s") : QString());
}

WidgetSnapshot widgetSnapshot(const AppState& state, const WidgetViewState& view, const WidgetSurroundings& around,
                              Time now) {
  const Settings& settings = state.settings();
  WidgetSnapshot snap;
  snap.now = now;
  snap.fontScale = settings.widgetFontScale;
  snap.days = widgetDays(settings);
  // Zero or less means no time is set, and a time already reached no longer counts as a countdown.
  snap.powerCountdown = settings.powerAt > 0 && Time::fromMs(settings.powerAt) > now;
  snap.clickThrough =
      settings.widgetMode == WidgetMode::overlay && !around.interactive && settings.overlayClickThrough;

  const QList<ActiveAlertPtr>& active = state.active();
  // first() needs a non-empty list; without alerts the defaults stay, with a null first alert and
  // a count of 0.
  if (!active.isEmpty()) {
    snap.alerts = {.first = active.first(),
                   .count = active.size(),
                   .dismissAll = active.size() >= 2,
                   .more = moreAlertsText(active.size())};
  }

  // Calendar days, not 24-hour steps: a day of a clock change is 23 or 25 hours long.
  const Time today = now.startOfDay();
  auto& sections = snap.sections;

  if (settings.widgetShowProjects) {
    const QList<ReminderPtr> projects = state.openProjects();
    if (!projects.isEmpty()) {
      WidgetSection s = makeSection(WidgetSectionKind::projects, QStringLiteral("projects"), QStringLiteral("Projects"));
      // The count is the full number: 7 open projects show "7" over 4 rows.
      s.count = projects.size();
      appendLimitedRows(s, projects, kWidgetProjects, WidgetRowKind::project);
      sections.push_back(std::move(s));
    }
  }

  if (settings.widgetShowMeds) {
    // The open medications, counted without the order the section sorts them in.
    qsizetype meds = 0;
    // Each comparison adds 1 or 0, so the sum is the number of open medications.
    for (const ReminderPtr& r : state.liveReminders()) meds += r->kind == ItemKind::medication && !r->done;
    if (meds > 0) {
      WidgetSection s = makeSection(WidgetSectionKind::medications, QStringLiteral("medications"),
                                    QStringLiteral("Medications"));
      s.count = meds;
      sections.push_back(std::move(s));
    }
  }

  if (settings.widgetShowRoutines) {
    // Routines have no limit: every one becomes a row and `limit` stays 0.
    const QList<ReminderPtr> routines = state.routinesToday();
    if (!routines.isEmpty()) {
      WidgetSection s = makeSection(WidgetSectionKind::routines, QStringLiteral("routines"), QStringLiteral("Routines"));
      s.count = routines.size();
      for (const ReminderPtr& r : routines) s.rows.append(reminderRow(r, WidgetRowKind::routine));
      sections.push_back(std::move(s));
    }
  }

  // The cut-off passed is local midnight rather than `now`; entries of today belong to the first
  // day list below, whatever their hour.
  const QList<ReminderPtr> overdue = overdueReminders(state.liveReminders(), today);
  if (!overdue.isEmpty()) {
    WidgetSection s = makeSection(WidgetSectionKind::overdue, QStringLiteral("overdue"),
                                  QStringLiteral("Overdue · %1").arg(overdue.size()));
    s.color = kOverdueRed;
    s.moveAll = true;
    // Holds the whole list, not just the rows shown: with 8 overdue, 5 rows show and the button
    // moves 8.
    s.movable = overdue;
    appendLimitedRows(s, overdue, kWidgetOverdue);
    sections.push_back(std::move(s));
  }

  std::vector<Time> bounds;
  // One bound more than the days: for 3 days these are today, +1, +2 and +3, the last being the
  // end of the third day.
  for (int i = 0; i <= snap.days; ++i) bounds.push_back(today.addDays(i));
  QList<ReminderPtr> todays;
  std::vector<QList<WidgetRow>> days = dayLists(state, settings, bounds, todays);
  for (int i = 0; i < snap.days; ++i) {
    // The key counts from today and holds no date, so "day-0" is still Today after midnight.
    WidgetSection s = makeSection(WidgetSectionKind::day, QStringLiteral("day-%1").arg(i));
    s.rows = std::move(days[static_cast<std::size_t>(i)]);
    // A lone empty day is left out, which lets "All clear" appear. With 3 or 7 days an empty day
    // stays as "Nothing planned", and being drawn it rules "All clear" out.
    if (snap.days == 1 && s.rows.isEmpty()) continue;
    s.title = i == 0 ? QStringLiteral("Today") : fmtDay(bounds[static_cast<std::size_t>(i)]);
    s.count = s.rows.size();
    s.nothingPlanned = s.rows.isEmpty();
    if (i == 0) {
      // "Rest to tomorrow": today's open one-off reminders of kinds without a section of their own.
      for (const ReminderPtr& r : todays)
        if (!r->done && !r->hasOwnSection() && r->repeat.freq == RepeatFreq::none) s.movable.append(r);
      s.restToTomorrow = !s.movable.isEmpty();
    }
    sections.push_back(std::move(s));
  }

  if (settings.widgetShowTodo) {
    const QList<ReminderPtr> todos = state.undatedTodos();
    if (!todos.isEmpty()) {
      WidgetSection s = makeSection(WidgetSectionKind::todo, QStringLiteral("todo"), QStringLiteral("To do"));
      s.count = todos.size();
      appendLimitedRows(s, todos, kWidgetTodos);
      // With 9 to-dos, 6 rows show and the line reads "+3 more to-dos"; with exactly 6 there is no
      // line.
      if (todos.size() > kWidgetTodos) {
        s.more = QStringLiteral("+%1 more to-dos").arg(todos.size() - kWidgetTodos);
        s.moreRequest = QStringLiteral("todos");
      }
      sections.push_back(std::move(s));
    }
  }

  if (settings.widgetShowShopping && state.shopping) {
    const qsizetype toGet = state.shopping->count();
    if (toGet > 0) {
      WidgetSection s = makeSection(WidgetSectionKind::shopping, QStringLiteral("shopping"),
                                    QStringLiteral("Shopping · %1").arg(toGet));
      // Only the count and limit are set; `rows` stays empty for this section.
      s.count = toGet;
      s.limit = kWidgetShopping;
      sections.push_back(std::move(s));
    }
  }

  if (settings.widgetShowUpcoming) {
    // Starts on the day after the last one listed above, so with 3 days it begins at today + 3 and
    // repeats none of their dates. The limit goes into the query, so the rows need no further cut.
    const QList<UpcomingItem> items = state.upcoming(today.addDays(snap.days), kWidgetUpcomingDays, kWidgetUpcoming);
    if (!items.isEmpty()) {
      WidgetSection s = makeSection(WidgetSectionKind::upcoming, QStringLiteral("upcoming"), QStringLiteral("Coming up"));
      for (const UpcomingItem& item : items) s.rows.append(upcomingRow(item, view));
      s.limit = kWidgetUpcoming;
      sections.push_back(std::move(s));
    }
  }

  if (settings.widgetShowPinnedNotes) {
    const QList<NotePtr> notes = state.notesForGlance(kWidgetNotes);
    if (!notes.isEmpty()) {
      WidgetSection s = makeSection(WidgetSectionKind::notes, QStringLiteral("notes"), QStringLiteral("Notes"));
      for (const NotePtr& n : notes)
        s.rows.append({.kind = WidgetRowKind::note, .key = QStringLiteral("note:") + n->id, .note = n});
      s.limit = kWidgetNotes;
      sections.push_back(std::move(s));
    }
  }

  // Mail shows as soon as an account exists, even with nothing new.
  if (settings.widgetShowEmail && around.email && !around.email->accounts().isEmpty())
    sections.push_back(makeSection(WidgetSectionKind::mail, QStringLiteral("mail")));

  if (settings.phoneWidget && around.phone) {
    // The setting is held between 1 and 8: 0 becomes 1 and 20 becomes 8.
    const qsizetype max = std::clamp<qsizetype>(settings.phoneWidgetMax, 1, 8);
    const qsizetype recent = around.phone->recent().size();
    if (recent > 0) {
      WidgetSection s = makeSection(WidgetSectionKind::phone, QStringLiteral("phone"));
      s.count = recent;
      s.limit = max;
      sections.push_back(std::move(s));
    }
  }

  // Has to wait until every section is in the list, since the first matching row of the whole card
  // wins.
  markEditedRow(sections, view.editingId);
  // Also true when there are no sections at all; sections kept but not drawn are ignored.
  snap.allClear = std::none_of(sections.begin(), sections.end(), [](const WidgetSection& s) { return s.drawn; });
  return snap;
}

}  // namespace mp
