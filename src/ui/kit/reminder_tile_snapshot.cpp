/*
 * Works out what a reminder row shows as plain values, with no widgets involved.
 * reminderTileSnapshot() sets the title, colours and sizes, then appends the facts in a fixed
 * order, taking the one for the item's kind from kindDetail() and kindIcon(). The result depends
 * on the clock and the settings as well as the record, so an unchanged reminder can give a
 * different snapshot later, for instance once it is overdue.
 */
#include "ui/kit/reminder_tile_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/records/reminder_list.h"
#include "core/time/clock.h"
#include "ui/kit/state_reads.h"

#include <QStringList>

namespace mp {

// build: on its own: event_tile.cpp beside it has a kRed of its own.
namespace {

constexpr Argb kRed = 0xFFFF5C6C;
constexpr Argb kAmber = 0xFFFFB547;
const QString kJoin = QStringLiteral(" · ");

// A trimmed meta value; empty when missing.
QString metaOf(const Reminder& r, const char* key) { return r.meta.value(QString::fromLatin1(key)).trimmed(); }

// Blank parts are left out, so the joined text has no doubled or trailing separators.
void addPart(QStringList& parts, const QString& part) {
  if (!part.trimmed().isEmpty()) parts << part;
}

QString followUpChannel(const QString& channel) {
  if (channel == QLatin1String("email")) return QStringLiteral("Email");
  if (channel == QLatin1String("text")) return QStringLiteral("Text");
  if (channel == QLatin1String("meet")) return QStringLiteral("Meet");
  // A missing or unknown channel reads as a call.
  return QStringLiteral("Call");
}

int doneSteps(const Reminder& r) {
  int n = 0;
  for (const SubTask& s : r.subtasks) n += s.done ? 1 : 0;
  return n;
}

}  // namespace

// No colour for a priority of none lets each caller fall back to its own.
std::optional<Argb> priorityColor(Priority priority) {
  switch (priority) {
    case Priority::urgent: return 0xFFFF5C6C;
    case Priority::high: return 0xFFFF8A4C;
    case Priority::medium: return 0xFFFFB547;
    case Priority::low: return 0xFF7DD3FC;
    case Priority::none: break;
  }
  return std::nullopt;
}

QString kindIcon(ItemKind kind) {
  switch (kind) {
    case ItemKind::task: return {};
    case ItemKind::project: return QStringLiteral("rocket_launch");
    case ItemKind::routine: return QStringLiteral("event_repeat");
    case ItemKind::medication: return QStringLiteral("medication");
    case ItemKind::warranty: return QStringLiteral("verified_user");
    case ItemKind::followup: return QStringLiteral("reply");
    case ItemKind::bill: return QStringLiteral("receipt_long");
    case ItemKind::renewal: return QStringLiteral("autorenew");
  }
  return {};
}

// Joins the parts that are present: a medication with dose "5 mg" and how "with food" gives
// "Medication · 5 mg · with food". A warranty or bill with nothing filled in gives an empty
// string, and the row then has no kind fact.
QString kindDetail(const Reminder& r) {
  QStringList parts;
  switch (r.kind) {
    case ItemKind::task: return {};
    case ItemKind::project:
      if (r.subtasks.isEmpty()) return QStringLiteral("Project");
      return QStringLiteral("Project · %1 of %2 steps").arg(doneSteps(r)).arg(r.subtasks.size());
    case ItemKind::routine:
      parts << QStringLiteral("Routine") << r.repeat.describe();
      if (!r.subtasks.isEmpty()) parts << QString::number(r.subtasks.size()) + QStringLiteral(" steps");
      break;
    case ItemKind::medication:
      parts << QStringLiteral("Medication");
      addPart(parts, metaOf(r, "dose"));
      addPart(parts, metaOf(r, "how"));
      break;
    case ItemKind::warranty:
      addPart(parts, metaOf(r, "item"));
      addPart(parts, metaOf(r, "store"));
      // Compares exact moments, not days, so a warranty due earlier today already reads as
      // expired.
      if (r.due) parts << (*r.due < now() ? QStringLiteral("expired") : QStringLiteral("ends ") + fmtRelative(*r.due));
      break;
    case ItemKind::followup: {
      QString who = followUpChannel(metaOf(r, "channel"));
      // With channel "text" and person "Sam" this gives "Text Sam"; without a person the channel
      // stands alone.
      if (const QString person = metaOf(r, "person"); !person.isEmpty()) who += QLatin1Char(' ') + person;
      parts << who;
      addPart(parts, metaOf(r, "about"));
      break;
    }
    case ItemKind::bill:
    case ItemKind::renewal:
      addPart(parts, metaOf(r, "company"));
      // The amount is stored as text and is not reformatted: "12.50" becomes "$12.50".
      if (const QString amount = metaOf(r, "amount"); !amount.isEmpty()) parts << QLatin1Char('$') + amount;
      break;
  }
  return parts.join(kJoin);
}

ReminderTileSnapshot reminderTileSnapshot(const Reminder& r, const AppState& state, bool compact, double textScale) {
  const Settings& settings = reads::settings(state);
  ReminderTileSnapshot s;
  s.title = r.title;
  s.done = r.done;
  // The priority's colour wins, then the reminder's own, then its list's. value_or() evaluates its
  // argument even when it is not needed, so listById() has to yield a list for every reminder,
  // coloured or not.
  s.circleColor = priorityColor(r.priority).value_or(r.color.value_or(state.listById(r.listId)->color));
  // ReminderTile's constructor uses the same two sizes for its circle and apply() does not resize
  // it, so change both together.
  s.circleSize = compact ? 17 : 20;
  // Both of these priorities have a colour, so the circle's colour is the priority's here and the
  // flag matches it.
  if (r.priority == Priority::high || r.priority == Priority::urgent) s.flagColor = s.circleColor;
  // A compact row at a text scale of 1.2 gets 13 * 1.2 = 15.6.
  s.titleSize = (compact ? 13 : 14.5) * textScale;
  s.titleLines = compact ? 2 : 4;

  const Time at = now();
  if (r.due) {
    // Compares local calendar dates, not hours: at 23:30, something due at 00:30 is not today. A
    // compact row drops the date for today's items and shows just the time or "All day".
    const bool today = r.due->local().date() == at.local().date();
    const QString text = compact && today ? (r.allDay ? QStringLiteral("All day") : fmtTime(*r.due, settings))
                                          : fmtDue(*r.due, settings, r.allDay);
    // An overdue item keeps the "due" key and changes just icon and colour, which lets the tile
    // reuse its view.
    if (r.isOverdue())
      s.facts << MetaFact{QStringLiteral("due"), QStringLiteral("error_outline"), text, kRed};
    else
      s.facts << MetaFact{QStringLiteral("due"), QStringLiteral("schedule"), text, std::nullopt};
  }
  // A snooze that has already run out is not shown.
  if (r.snoozedUntil && *r.snoozedUntil > at)
    s.facts << MetaFact{QStringLiteral("snooze"), QStringLiteral("snooze"), fmtTime(*r.snoozedUntil, settings), std::nullopt};
  // In a compact row the icon stands alone, without text.
  if (r.repeat.freq != RepeatFreq::none)
    s.facts << MetaFact{QStringLiteral("repeat"), QStringLiteral("repeat"), compact ? QString() : r.repeat.describe(),
                        std::nullopt};
  if (const QString detail = kindDetail(r); !detail.isEmpty())
    s.facts << MetaFact{QStringLiteral("kind"), kindIcon(r.kind), detail,
                        state.listById(ItemKindX::defaultList(r.kind))->color};
  // A project's steps appear here as well as in its kind detail, such as "2/5" beside "Project · 2
  // of 5 steps".
  if (!r.subtasks.isEmpty())
    s.facts << MetaFact{QStringLiteral("steps"), QStringLiteral("checklist"),
                        QStringLiteral("%1/%2").arg(doneSteps(r)).arg(r.subtasks.size()), std::nullopt};
  // The reminder's own alert profile comes before the default from the settings; only the two
  // strongest intensities checked below get a sign.
  const AlertProfile profile = state.profile(r.profileId.value_or(settings.defaultProfileId));
  if (profile.intensity == AlertIntensity::loud || profile.intensity == AlertIntensity::violent)
    s.facts << MetaFact{QStringLiteral("loud"), QStringLiteral("notifications_active"),
                        compact ? QString() : profile.name, kAmber};
  return s;
}

}  // namespace mp
