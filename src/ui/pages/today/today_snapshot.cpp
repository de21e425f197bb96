/*
 * Turns the app state at one moment into plain data for the Today page; nothing here draws.
 * todaySnapshot() cuts the days ahead at midnight, sorts the reminders into them and merges
 * today's with the occurrences into one timeline, from which come both the Today section and most
 * of the day card's facts. The sections are then added one after another, some as bare slots. The
 * list for the next days is worked out before it is added, because Coming up appears only when
 * that list is empty. dayCardText() turns the finished facts into words in a separate step.
 */
#include "ui/pages/today/today_snapshot.h"

#include "core/calendar/day_agenda.h"
#include "core/format/date_time_format.h"
#include "core/records/note.h"
#include "core/records/reminder.h"
#include "core/reminders/dose_today.h"
#include "core/shopping/shopping.h"
#include "core/state/app_state.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace mp {

namespace {

constexpr Argb kOverdueRed = 0xFFFF5C6C;

TodaySection makeSection(QString key, TodayColumn column, QString title = {}) {
  TodaySection s;
  s.key = std::move(key);
  s.column = column;
  s.title = std::move(title);
  return s;
}

// A place kept for a section another part of the program draws.
TodaySection slot(QString key, TodayColumn column) {
  TodaySection s = makeSection(std::move(key), column);
  s.slot = true;
  return s;
}

TodayRow reminderRow(const ReminderPtr& r, const QString& prefix = {}) {
  // Most rows have no prefix: their key shares the id's text.
  return {.kind = TodayRowKind::reminder, .key = prefix.isEmpty() ? r->id : prefix + r->id, .reminder = r};
}

QString eventKey(const EventOccurrence& o) { return QStringLiteral("ev:") + o.key(); }

// An occurrence that spans midnight is listed under each day it touches, so the prefix keeps its
// keys apart, as with "d1:" and "d2:". The row gets its own shared copy and does not point into
// the list it came from.
TodayRow eventRow(const EventOccurrence& o, const QString& prefix = {}) {
  return {.kind = TodayRowKind::event, .key = prefix + eventKey(o), .occurrence = std::make_shared<const EventOccurrence>(o)};
}

// A follow-up is watched with or without a date. Warranties, renewals and bills need a due time
// before the limit; one already past passes the test as well, and one without a date does not.
bool watched(const Reminder& r, Time limit) {
  switch (r.kind) {
    case ItemKind::followup: return true;
    case ItemKind::warranty:
    case ItemKind::renewal:
    case ItemKind::bill: return r.due && *r.due < limit;
    default: return false;
  }
}

// The first line of the trimmed body, and "2 of 3 items left" for a checklist.
QString noteSubtitle(const Note& n) {
  // A body starting with the line "Paint the fence" and a checklist with one of three items done
  // give "Paint the fence · 2 of 3 items left". With neither part the result is empty, and the
  // note row hides its subtitle.
  QStringList parts;
  // Trimmed as a whole first, so blank lines at the top do not pass for the first line.
  const QString body = n.body.trimmed();
  if (!body.isEmpty()) parts << body.section(QLatin1Char('\n'), 0, 0).trimmed();
  if (!n.checklist.isEmpty()) {
    const auto open = std::count_if(n.checklist.begin(), n.checklist.end(), [](const ChecklistItem& c) { return !c.done; });
    parts << QStringLiteral("%1 of %2 items left").arg(open).arg(n.checklist.size());
  }
  return parts.join(QStringLiteral(" · "));
}

// Which of the bounds' days [bounds[i], bounds[i + 1]) holds `at`.
std::size_t dayOf(const std::vector<Time>& bounds, Time at) {
  // upper_bound finds the first bound later than the time, and the one before it starts the day. A
  // time equal to bounds[1] thus belongs to day 1, not day 0. The time must not lie before the
  // first bound, or the index would wrap below zero.
  return static_cast<std::size_t>(std::upper_bound(bounds.begin(), bounds.end(), at) - bounds.begin() - 1);
}

}  // namespace

// The pointer goes into the snapshot's own list, so it holds only while the snapshot lives
// unchanged. Callers must expect null: several sections are left out when they have nothing to
// show.
const TodaySection* TodaySnapshot::section(const QString& key) const {
  for (const TodaySection& s : sections)
    if (s.key == key) return &s;
  return nullptr;
}

QString greetingAt(Time now) {
  const int hour = now.timeOfDay().hour();
  // Each limit belongs to the later greeting: 4:59 is still "Late night", 5:00 is "Good morning"
  // and 18:00 is "Good evening".
  if (hour < 5) return QStringLiteral("Late night");
  if (hour < 12) return QStringLiteral("Good morning");
  if (hour < 18) return QStringLiteral("Good afternoon");
  return QStringLiteral("Good evening");
}

// With 3 left and 1 done the ratio is 0.25, the headline "3 things left today" and the ring "25%".
// With 0 left and 2 done the tick is set and the ring text stays empty. With none of either, the
// ring shows a dash.
DayCardText dayCardText(const DayCardFacts& f) {
  DayCardText t;
  const qsizetype all = f.left + f.done;
  // A day without reminders would divide by zero, so its ratio is set to 0.
  t.ratio = all > 0 ? static_cast<double>(f.done) / static_cast<double>(all) : 0;
  if (f.left == 1)
    t.headline = QStringLiteral("1 thing left today");
  else if (f.left > 1)
    t.headline = QStringLiteral("%1 things left today").arg(f.left);
  else
    t.headline = f.done == 0 ? QStringLiteral("Nothing due today") : QStringLiteral("All done for today");
  // The first case that fits wins: a timed item still ahead comes before overdue ones, and the
  // closing phrases appear only when there is neither.
  if (f.nextUp)
    t.detail = QStringLiteral("Next: ") + *f.nextUp;
  else if (f.overdue == 1)
    t.detail = QStringLiteral("1 overdue item to catch up on");
  else if (f.overdue > 1)
    t.detail = QStringLiteral("%1 overdue items to catch up on").arg(f.overdue);
  else
    t.detail = f.left > 0 ? QStringLiteral("No set times left today.") : QStringLiteral("Enjoy it, or add something below.");
  t.tick = f.left == 0 && f.done >= 1;
  if (!t.tick)
    t.ring = all == 0 ? QStringLiteral("–") : QStringLiteral("%1%").arg(std::lround(t.ratio * 100));
  return t;
}

TodaySnapshot todaySnapshot(const AppState& state, Time now) {
  const Settings& settings = state.settings();
  TodaySnapshot snap;
  snap.now = now;
  // The day limits below derive from this one midnight, so the card and the sections agree on what
  // today is.
  snap.today = now.startOfDay();
  snap.endOfToday = snap.today.addDays(1);
  snap.greeting = greetingAt(now);
  snap.date = QLocale().toString(now.date(), QStringLiteral("dddd, d MMMM"));
  const std::optional<Time> spoken = state.nextNarration();
  snap.controlsTip = settings.narrationEnabled && spoken
                         ? QStringLiteral("Next spoken update at ") + fmtTime(*spoken, settings)
                         : QStringLiteral("Hear a quick summary of your day");

  // Today and the six days after it, each from one local midnight to the next.
  std::vector<Time> bounds;
  for (int i = 0; i <= kTodayNextDays + 1; ++i) bounds.push_back(snap.today.addDays(i));
  // There is one bound more than there are days, as the last bound only closes the last day.
  std::vector<QList<ReminderPtr>> dayReminders(bounds.size() - 1);
  for (const ReminderPtr& r : state.remindersBetween(bounds.front(), bounds.back(), {.includeDone = true})) {
    // Reads the due time untested, so the query has to return dated reminders that lie within the
    // bounds.
    const std::size_t day = dayOf(bounds, *r->due);
    // Today keeps its done ones; the next days list only what is still open.
    if (day == 0 || !r->done) dayReminders[day].append(r);
  }
  const QList<EventOccurrence> occurrences = state.occurrences(bounds.front(), bounds.back());

  // Today: its reminders other than those with a section of their own, and its occurrences.
  const std::vector<AgendaEntry> timeline = dayAgenda(dayReminders[0], occurrences, bounds[0], bounds[1]);
  DayCardFacts& card = snap.card;
  std::optional<std::pair<Time, QString>> next;
  // Keeps the earliest time after now. At 10:00, an item at 9:30 is passed over, one at 14:00 is
  // taken, and one at 11:00 then replaces it. On a tie the first one seen stays.
  auto consider = [&](Time at, const QString& title) {
    if (at > now && (!next || at < next->first)) next = std::make_pair(at, title);
  };
  for (const AgendaEntry& e : timeline) {
    if (e.reminder) {
      const Reminder& r = **e.reminder;
      // Only reminders count as left or done and so move the ring; events have a count of their
      // own.
      ++(r.done ? card.done : card.left);
      // An all-day item has no set time to announce, so it cannot be the next one up; the same
      // goes for events below.
      if (!r.done && !r.allDay) consider(*r.due, r.title);
    } else {
      ++card.events;
      if (!e.occurrence->event.allDay) consider(e.occurrence->start, e.occurrence->event.title);
    }
  }
  if (next) card.nextUp = next->second + QStringLiteral(" · ") + fmtTime(next->first, settings);
  // Series completed today that have already rolled on to a later due time, of any kind.
  for (const ReminderPtr& r : state.liveReminders())
    if (!r->done && r->completedAt && *r->completedAt >= bounds[0] && *r->completedAt < bounds[1]) ++card.done;

  snap.shortcuts.shopping = state.shopping ? state.shopping->count() : 0;
  snap.shortcuts.routines = static_cast<int>(state.routinesToday().size());
  for (const DoseToday& d : state.dosesToday()) snap.shortcuts.medications += d.toTake();

  auto& sections = snap.sections;

  // ── The main column ──
  const QList<ActiveAlertPtr>& active = state.active();
  if (!active.isEmpty()) {
    TodaySection s = makeSection(QStringLiteral("alerts"), TodayColumn::main, QStringLiteral("Alerts"));
    if (active.size() >= 2) {
      s.action = TodayLabelAction::dismissAll;
      s.actionLabel = QStringLiteral("Dismiss all %1").arg(active.size());
    }
    for (const ActiveAlertPtr& a : active)
      s.rows.append({.kind = TodayRowKind::alert, .key = QStringLiteral("alert:") + a->alert.key, .alert = a});
    sections.push_back(std::move(s));
  }
  // Slots are added whether or not there is anything to draw in them, since the snapshot does not
  // know what their content will be.
  sections.push_back(slot(QStringLiteral("projects"), TodayColumn::main));
  sections.push_back(slot(QStringLiteral("medications"), TodayColumn::main));
  sections.push_back(slot(QStringLiteral("routines"), TodayColumn::main));

  // The limit passed is the start of today, not now: a reminder missed this morning still belongs
  // to the Today section and counts as left.
  const QList<ReminderPtr> overdue = overdueReminders(state.liveReminders(), snap.today);
  card.overdue = snap.overdueCount = overdue.size();
  if (!overdue.isEmpty()) {
    TodaySection s = makeSection(QStringLiteral("overdue"), TodayColumn::main, QStringLiteral("Overdue"));
    s.color = kOverdueRed;
    s.action = TodayLabelAction::moveAll;
    s.movable = overdue;
    // Handed over as the reminder list itself and not as ready rows; the view reaches rows only
    // through rowCount() and rowAt().
    s.reminders = overdue;
    sections.push_back(std::move(s));
  }

  {
    // Unlike the other lists, this section is added even without rows, because the hint for an
    // empty day is shown in it.
    TodaySection s = makeSection(QStringLiteral("today"), TodayColumn::main, QStringLiteral("Today"));
    s.rows.reserve(static_cast<qsizetype>(timeline.size()));
    for (const AgendaEntry& e : timeline) s.rows.append(e.reminder ? reminderRow(*e.reminder) : eventRow(*e.occurrence));
    s.emptyHint = s.rows.isEmpty();
    sections.push_back(std::move(s));
  }

  // The next days: events first, then the reminders of all kinds, by due time.
  TodaySection nextDays = makeSection(QStringLiteral("nextDays"), TodayColumn::side, QStringLiteral("Next 7 days"));
  // Starts at 1, as day 0 is today and has its own section.
  for (std::size_t day = 1; day < dayReminders.size(); ++day) {
    const Time from = bounds[day], to = bounds[day + 1];
    const QString prefix = QStringLiteral("d%1:").arg(day);
    QList<TodayRow> rows;
    // An event from 22:00 to 2:00 appears on both days. One that ends exactly at midnight does not
    // reach the next day, as its end is not later than that day's start. The test for an equal
    // start keeps an event of no length at midnight.
    for (const EventOccurrence& o : occurrences)
      if (o.start < to && (o.end > from || o.start == from)) rows.append(eventRow(o, prefix));
    for (const ReminderPtr& r : dayReminders[day]) rows.append(reminderRow(r, prefix));
    // A day with nothing in it gets no day label either.
    if (rows.isEmpty()) continue;
    nextDays.rows.append({.kind = TodayRowKind::dayLabel, .key = prefix + QStringLiteral("label"), .title = fmtDay(from)});
    nextDays.rows.append(rows);
  }

  if (nextDays.rows.isEmpty()) {
    // Starts at the midnight where the next days end, so the two lists cover separate stretches of
    // time.
    const QList<UpcomingItem> items = state.upcoming(snap.today.addDays(kTodayNextDays + 1), kTodayComingUpDays, kTodayComingUp);
    if (!items.isEmpty()) {
      TodaySection s = makeSection(QStringLiteral("comingUp"), TodayColumn::main, QStringLiteral("Coming up"));
      for (const UpcomingItem& item : items) {
        const QString key = QStringLiteral("up:") + (item.reminder ? item.reminder->id : eventKey(*item.occurrence));
        s.rows.append({.kind = TodayRowKind::upcoming, .key = key, .upcoming = std::make_shared<const UpcomingItem>(item)});
      }
      sections.push_back(std::move(s));
    }
  }

  {
    QList<ReminderPtr> todos = state.undatedTodos();
    // Follow-ups go to the watch list, which takes them without a date; left in here, they would
    // show in both.
    todos.removeIf([](const ReminderPtr& r) { return r->kind == ItemKind::followup; });
    snap.todoCount = todos.size();
    if (!todos.isEmpty()) {
      TodaySection s = makeSection(QStringLiteral("todo"), TodayColumn::main, QStringLiteral("To do · no date"));
      s.count = QString::number(todos.size());
      for (qsizetype i = 0; i < std::min(todos.size(), kTodayTodos); ++i) s.rows.append(reminderRow(todos[i]));
      sections.push_back(std::move(s));
    }
  }

  // ── The side column ──
  sections.push_back(slot(QStringLiteral("shopping"), TodayColumn::side));

  {
    // 5,184,000 seconds are 60 days of 24 hours, counted from this moment and not from midnight.
    const Time limit = now + seconds(5'184'000);
    QList<ReminderPtr> watch;
    for (const ReminderPtr& r : state.liveReminders())
      if (!r->done && watched(*r, limit)) watch.append(r);
    // An undated follow-up counts as due at the limit.
    auto dueOf = [limit](const ReminderPtr& r) { return r->due.value_or(limit); };
    // Sorted before the cut to kTodayWatch, so the soonest ones are kept. Undated follow-ups land
    // behind everything due before the limit, and the stable sort leaves equal times in the order
    // they came.
    std::stable_sort(watch.begin(), watch.end(), [&](const ReminderPtr& a, const ReminderPtr& b) { return dueOf(a) < dueOf(b); });
    if (!watch.isEmpty()) {
      TodaySection s = makeSection(QStringLiteral("watch"), TodayColumn::side,
                                   QStringLiteral("Watch list · warranties, bills & follow-ups"));
      for (qsizetype i = 0; i < std::min(watch.size(), kTodayWatch); ++i) s.rows.append(reminderRow(watch[i]));
      sections.push_back(std::move(s));
    }
  }

  {
    const QList<NotePtr> notes = state.notesForGlance(kTodayNotes);
    if (!notes.isEmpty()) {
      TodaySection s = makeSection(QStringLiteral("notes"), TodayColumn::side, QStringLiteral("Notes"));
      s.action = TodayLabelAction::allNotes;
      s.actionLabel = QStringLiteral("All notes");
      // The note row shows the texts it is given, so they are made here, while a reminder row
      // carries just the record.
      for (const NotePtr& n : notes)
        s.rows.append({.kind = TodayRowKind::note,
                       .key = QStringLiteral("note:") + n->id,
                       .note = n,
                       .title = n->title.isEmpty() ? QStringLiteral("Untitled") : n->title,
                       .subtitle = noteSubtitle(*n),
                       .trailing = fmtRelative(n->updatedAt)});
      sections.push_back(std::move(s));
    }
  }

  sections.push_back(slot(QStringLiteral("phone"), TodayColumn::side));
  // The list is moved away here, so nothing after this line may rely on its rows.
  if (!nextDays.rows.isEmpty()) sections.push_back(std::move(nextDays));
  return snap;
}

}  // namespace mp
