/*
 * Turns history entries into what the History page shows and into the CSV that is exported. For
 * the page, the filter picks the matching entries, the first of them up to its limit become rows
 * under day headings, and each row gets its icon and colour from the entry's kind. Kinds are plain
 * strings that tie the group table, the look table and HistoryKinds together, so a new kind may
 * need adding in several places. The export path skips the filter and takes the list as it is
 * handed in. The functions get the current time, settings and colours as arguments.
 */
#include "ui/pages/history/history_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/records/history_entry.h"
#include "core/records/note.h"
#include "core/records/reminder.h"
#include "core/settings/settings.h"

#include <QHash>
#include <QLocale>

#include <cstdio>
#include <limits>

namespace mp {

namespace {

constexpr Argb kGreen = 0xFF3DD68C;
constexpr Argb kRed = 0xFFFF5C6C;
constexpr Argb kAmber = 0xFFFFB547;
constexpr Argb kNoteYellow = 0xFFE6B84C;
constexpr Argb kCyan = 0xFF22C3E6;
constexpr Argb kBlue = 0xFF6C8CFF;
constexpr Argb kPhoneGreen = 0xFF34C77B;
constexpr Argb kViolet = 0xFFB07CFF;

// Day names and months stay English whatever the system locale, in line with the fixed English
// labels around them.
const QLocale& english() {
  static const QLocale us(QLocale::English, QLocale::UnitedStates);
  return us;
}

// Detail on one line: line breaks become blanks.
QString oneLine(const QString& text) {
  QString out = text;
  // The pair goes first; replaced singly, its two characters would leave two blanks.
  out.replace(QLatin1String("\r\n"), QLatin1String(" "));
  out.replace(QLatin1Char('\n'), QLatin1Char(' '));
  out.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return out;
}

// No group lets each kind through, while a name missing from historyGroups() matches nothing.
bool inGroup(const QString& kind, const std::optional<QString>& group) {
  if (!group) return true;
  for (const HistoryGroup& g : historyGroups())
    if (g.name == *group) return g.kinds.contains(kind);
  return false;
}

// Appends one CSV field, always in quotes, so commas and line breaks inside the value do not split
// it. A quote within is doubled: say "hi" is written as "say ""hi""", and =1+2 as "'=1+2".
void appendField(QByteArray& out, const QString& value) {
  QString text = value;
  // A spreadsheet would run these as formulas: shown as text instead.
  if (!text.isEmpty()) {
    const QChar first = text.front();
    if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
        first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r'))
      text.prepend(QLatin1Char('\''));
  }
  text.replace(QLatin1Char('"'), QLatin1String("\"\""));
  out.append('"');
  out.append(text.toUtf8());
  out.append('"');
}

// "yyyy-MM-dd HH:mm" in local time, for a run of moments. The zone's offset is
// looked up once per quarter hour the moments fall in (offsets change only at
// such boundaries): each lookup checks the zone file on disk, and one per entry
// took most of the time of a 30,000-entry export.
class LocalMinuteText {
 public:
  void appendTo(QByteArray& out, Time at) {
    const qint64 ms = at.ms();
    // Rounds down for moments before 1970 too: -1 ms gives quarter -1. Plain division would give 0
    // and put the quarter hours on both sides of zero under one cached offset.
    const qint64 quarter = ms >= 0 ? ms / kQuarterMs : (ms - kQuarterMs + 1) / kQuarterMs;
    if (quarter != _quarter) {
      _quarter = quarter;
      _offsetMs = static_cast<qint64>(at.local().offsetFromUtc()) * 1000;
    }
    // The moment is shifted by the offset and then read as UTC, which yields the local date and
    // time without another zone lookup. At an offset of two hours, 10:00 UTC becomes 12:00 here.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms + _offsetMs, Qt::UTC);
    const QDate d = local.date();
    const QTime t = local.time();
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                                t.minute());
    out.append('"');
    out.append(text, n);
    out.append('"');
  }

 private:
  static constexpr qint64 kQuarterMs = 15 * 60 * 1000;
  // No moment divides down to this value, so the first call always looks the offset up.
  qint64 _quarter = std::numeric_limits<qint64>::min();
  qint64 _offsetMs = 0;
};

}  // namespace

const QList<HistoryGroup>& historyGroups() {
  // The names double as keys: HistoryFilter::group holds one and inGroup compares it, so renaming
  // a group here affects callers that pass the old name. Groups may overlap; "note-added" counts
  // under both "Added & changed" and "Notes".
  static const QList<HistoryGroup> groups{
      {QStringLiteral("Done"), {QStringLiteral("done"), QStringLiteral("undone")}},
      {QStringLiteral("Added & changed"),
       {QStringLiteral("added"), QStringLiteral("edited"), QStringLiteral("restored"), QStringLiteral("note-added"),
        QStringLiteral("note-edited"), QStringLiteral("note-restored"), QStringLiteral("event-added"),
        QStringLiteral("event-edited")}},
      {QStringLiteral("Deleted"), {QStringLiteral("deleted"), QStringLiteral("note-deleted"), QStringLiteral("event-deleted")}},
      {QStringLiteral("Alerts"), {QStringLiteral("alert"), QStringLiteral("snoozed"), QStringLiteral("missed")}},
      {QStringLiteral("Medications"), {QStringLiteral("taken"), QStringLiteral("skipped")}},
      {QStringLiteral("Notes"),
       {QStringLiteral("note-added"), QStringLiteral("note-edited"), QStringLiteral("note-deleted"),
        QStringLiteral("note-restored")}},
      {QStringLiteral("Calendar"),
       {QStringLiteral("event-added"), QStringLiteral("event-edited"), QStringLiteral("event-deleted"),
        QStringLiteral("calendar")}},
      {QStringLiteral("Email"), {QStringLiteral("email")}},
      {QStringLiteral("Phone"), {QStringLiteral("phone")}},
      {QStringLiteral("Read-outs"), {QStringLiteral("spoke")}},
      {QStringLiteral("Other"), {QStringLiteral("power"), QStringLiteral("ai"), QStringLiteral("sync"), QStringLiteral("other")}},
  };
  return groups;
}

HistoryLook historyLook(const QString& kind, const ThemeColors& colors) {
  struct Entry {
    const char* icon;
    std::optional<Argb> color;  // none: the accent
    bool muted = false;
  };
  // Built once and shared by all later calls, so it holds no theme colours. Entries only mark
  // "accent" or "muted", and the colours passed to each call settle what that means.
  static const QHash<QString, Entry> looks{
      {QStringLiteral("done"), {"check_circle", kGreen}},
      {QStringLiteral("undone"), {"radio_button_unchecked", std::nullopt, true}},
      {QStringLiteral("added"), {"add_circle_outline", std::nullopt}},
      {QStringLiteral("edited"), {"edit", std::nullopt}},
      {QStringLiteral("deleted"), {"delete_outline", kRed}},
      {QStringLiteral("note-deleted"), {"delete_outline", kRed}},
      {QStringLiteral("event-deleted"), {"delete_outline", kRed}},
      {QStringLiteral("restored"), {"restore", std::nullopt}},
      {QStringLiteral("note-restored"), {"restore", std::nullopt}},
      {QStringLiteral("alert"), {"notifications_active", kAmber}},
      {QStringLiteral("missed"), {"notification_important", kRed}},
      {QStringLiteral("snoozed"), {"snooze", kAmber}},
      {QStringLiteral("note-added"), {"sticky_note_2", kNoteYellow}},
      {QStringLiteral("note-edited"), {"sticky_note_2", kNoteYellow}},
      {QStringLiteral("event-added"), {"event", kCyan}},
      {QStringLiteral("event-edited"), {"event", kCyan}},
      {QStringLiteral("calendar"), {"link", kCyan}},
      {QStringLiteral("email"), {"mail_outline", kBlue}},
      {QStringLiteral("phone"), {"smartphone", kPhoneGreen}},
      {QStringLiteral("spoke"), {"record_voice_over", std::nullopt, true}},
      {QStringLiteral("power"), {"power_settings_new", std::nullopt, true}},
      {QStringLiteral("ai"), {"auto_awesome", kViolet}},
  };
  const auto found = looks.constFind(kind);
  // Kinds without an entry, such as "sync" and "other", get the general icon in the muted colour.
  if (found == looks.cend()) return {QStringLiteral("history"), colors.muted};
  const Entry& e = *found;
  // The muted mark wins over a colour, and an entry with neither takes the primary colour.
  return {QString::fromLatin1(e.icon), e.muted ? colors.muted : e.color.value_or(colors.primary)};
}

void HistoryFilter::setSearch(const QString& text) {
  search = text;
  // A changed search starts again at the first page, so earlier "Show more" presses do not carry
  // over.
  limit = kFirstLimit;
}

// Passing no name removes the group filter; the limit starts over as it does for a search.
void HistoryFilter::choose(std::optional<QString> name) {
  group = std::move(name);
  limit = kFirstLimit;
}

// Keeps the order of the history. An entry has to be of a shown kind, lie in the chosen group and,
// if there is a query, contain it in its title, detail or verb, ignoring case.
QList<HistoryEntryPtr> historyMatches(const QList<HistoryEntryPtr>& history, const HistoryFilter& filter) {
  // Trimmed, so a search of blanks alone filters nothing.
  const QString query = filter.search.trimmed();
  QList<HistoryEntryPtr> out;
  for (const HistoryEntryPtr& e : history) {
    if (!HistoryKinds::shown(e->kind) || !inGroup(e->kind, filter.group)) continue;
    if (!query.isEmpty() && !e->title.contains(query, Qt::CaseInsensitive) &&
        !e->detail.contains(query, Qt::CaseInsensitive) &&
        !HistoryKinds::verb(e->kind).contains(query, Qt::CaseInsensitive))
      continue;
    out.append(e);
  }
  return out;
}

QString historyDayLabel(Time at, QDate today) {
  const QDate date = at.date();
  const qint64 n = date.daysTo(today);
  if (n == 0) return QStringLiteral("Today");
  if (n == 1) return QStringLiteral("Yesterday");
  // Up to six days back the weekday alone is clear. At seven it would be today's own name, so the
  // date joins it.
  if (n < 7) return english().toString(date, QStringLiteral("dddd"));
  if (date.year() == today.year()) return english().toString(date, QStringLiteral("dddd d MMMM"));
  return english().toString(date, QStringLiteral("d MMMM yyyy"));
}

HistorySnapshot historySnapshot(const QList<HistoryEntryPtr>& history, const HistoryFilter& filter,
                                const Settings& settings, Time now, const ThemeColors& colors) {
  HistorySnapshot s;
  const QList<HistoryEntryPtr> matches = historyMatches(history, filter);
  // Counts all matches, not just the ones the limit lets through.
  s.count = static_cast<int>(matches.size());
  if (matches.isEmpty()) {
    // An empty history and a filter that finds nothing get different texts. Entries that exist but
    // are all of hidden kinds end up under "No matches".
    if (history.isEmpty()) {
      s.emptyTitle = QStringLiteral("Nothing yet");
      s.emptyText = QStringLiteral("Ticked tasks, changes, alerts, emails and phone notifications appear here.");
    } else {
      s.emptyTitle = QStringLiteral("No matches");
      s.emptyText = QStringLiteral("Try another word or filter.");
    }
    return s;
  }
  const QDate today = now.date();
  // A negative limit counts as 0. With 250 matches and a limit of 100, 100 entries get rows and
  // the last row reads "Show more (150 older)".
  const qsizetype shown = std::min<qsizetype>(matches.size(), std::max(filter.limit, 0));
  QString lastHeading;
  for (qsizetype i = 0; i < shown; ++i) {
    const HistoryEntryPtr& e = matches.at(i);
    const QString heading = historyDayLabel(e->at, today);
    // Compares only with the heading before, so entries of one day must stand next to each other
    // in the history; a day that came back later would get a second heading.
    if (i == 0 || heading != lastHeading) {
      s.rows.append(HistoryRow{.type = HistoryRow::Type::heading, .text = heading});
      lastHeading = heading;
    }
    const QString label = HistoryKinds::verb(e->kind);
    QString subtitle = label + QStringLiteral(" · ") + fmtTime(e->at, settings);
    if (!e->detail.isEmpty()) subtitle += QStringLiteral(" · ") + oneLine(e->detail);
    s.rows.append(HistoryRow{.type = HistoryRow::Type::entry,
                             .text = e->title.isEmpty() ? label : e->title,
                             .subtitle = subtitle,
                             .look = historyLook(e->kind, colors),
                             .entry = e});
  }
  if (shown < matches.size())
    s.rows.append(HistoryRow{.type = HistoryRow::Type::more,
                             .text = QStringLiteral("Show more (%1 older)").arg(matches.size() - shown)});
  return s;
}

// Applies no search, group or hidden-kind filter. Each row writes its five fields in the order of
// the header line, so a new column has to be added in both places.
QByteArray historyCsv(const QList<HistoryEntryPtr>& history) {
  QByteArray out("When,What,Title,Details,Device\n");
  // An estimate to spare regrowing the buffer, not a limit; longer rows still fit.
  out.reserve(64 + history.size() * 96);
  // One object serves the whole loop because the cached offset lives in it; a new one per entry
  // would look the zone up each time.
  LocalMinuteText when;
  for (const HistoryEntryPtr& e : history) {
    when.appendTo(out, e->at);
    out.append(',');
    appendField(out, HistoryKinds::verb(e->kind));
    out.append(',');
    appendField(out, e->title);
    out.append(',');
    appendField(out, e->detail);
    out.append(',');
    appendField(out, e->device);
    out.append('\n');
  }
  return out;
}

// The name goes down to the minute, so two exports to one folder within the same local minute
// share it, and the later replaces the earlier.
QString historyExportName(Time at) {
  return QStringLiteral("mirel-pindle-history-") + at.local().toString(QStringLiteral("yyyyMMdd-HHmm")) +
         QStringLiteral(".csv");
}

// Either pointer may be null and then adds no action. A deleted reminder offers only restore; a
// live one can be opened and, if done, marked not done. A note can be opened unless it is deleted.
HistoryEntryActions historyEntryActions(const ReminderPtr& reminder, const NotePtr& note) {
  HistoryEntryActions a;
  if (reminder) {
    a.restore = reminder->deleted;
    a.markNotDone = !reminder->deleted && reminder->done;
    a.open = !reminder->deleted;
  }
  a.openNote = note && !note->deleted;
  return a;
}

// Takes no settings, so the time is in 12-hour form whatever the user chose for the list. The
// device is added only when the entry names one.
QString historyEntryLine(const HistoryEntry& entry) {
  QString line = HistoryKinds::verb(entry.kind) + QStringLiteral(" · ") +
                 english().toString(entry.at.local(), QStringLiteral("dddd d MMMM yyyy, h:mm AP"));
  if (!entry.device.isEmpty()) line += QStringLiteral(" · ") + entry.device;
  return line;
}

}  // namespace mp
