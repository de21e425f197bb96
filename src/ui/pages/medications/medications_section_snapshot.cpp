/*
 * Turns the reminders' doses for today into plain row and section values that a view can compare
 * and draw. The section function fetches the doses, then builds each row with one shared moment
 * and one shared cache of local times, and counts the doses still to take. A row gathers its
 * detail line from a time, a subtitle and a supply warning, and its state decides whether it shows
 * an answer, a wait or buttons. The target stored in each row is what stillAsShown later compares
 * with the live reminder.
 */
#include "ui/pages/medications/medications_section_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/records/med_subtitle.h"
#include "core/reminders/med_group.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "core/time/local_fields_cache.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace mp {

namespace {

// The whole text has to be a decimal number: "12" gives 12, while "12 pills", an empty text or a
// number too big for 64 bits gives nothing.
std::optional<qint64> wholeCount(const QString& text) {
  bool ok = false;
  const qint64 n = text.toLongLong(&ok, 10);
  return ok ? std::optional(n) : std::nullopt;
}

// The locale is fixed to US English, so the day's name matches the other English texts whatever
// the system language is.
QString weekdayName(const QDate& day) {
  static const QLocale english(QLocale::English, QLocale::UnitedStates);
  return english.dayName(day.dayOfWeek(), QLocale::LongFormat);
}

// A time of day through the cache: a local conversion per row costs more than the row.
QString timeOf(Time moment, const Settings& settings, LocalFieldsCache& local) {
  // Minute 485 of the day splits into 8 hours and 5 minutes.
  const int minute = local.at(moment).minuteOfDay;
  return fmtTime(QTime(minute / 60, minute % 60), settings.use24h);
}

// The time part of the detail line. For an as-needed medicine `dose.time` is the last dose, for
// the others the time it belongs to. Taken and skipped rows return an empty text, which the caller
// leaves out.
QString timePiece(const DoseToday& dose, const Settings& settings, LocalFieldsCache& local) {
  if (dose.state == DoseState::asNeeded) {
    if (!dose.time) return QStringLiteral("As needed");
    QString ago = fmtRelative(*dose.time);
    // A time ahead of the clock would read "Last in 5 min"; dropping the three characters leaves
    // "Last 5 min".
    if (ago.startsWith(QLatin1String("in "))) ago.remove(0, 3);
    return QStringLiteral("Last ") + ago;
  }
  if (!dose.time) return {};
  switch (dose.state) {
    case DoseState::due: return timeOf(*dose.time, settings, local);
    case DoseState::late: return QStringLiteral("Due ") + timeOf(*dose.time, settings, local);
    case DoseState::missed: return QStringLiteral("From ") + weekdayName(local.at(*dose.time).date);
    default: return {};
  }
}

// "5 left" once the count is at or below the refill mark (0 when there is none).
QString supplyWarning(const Reminder& r) {
  // A count that is absent or not a number gives no warning. With 5 left and a mark of 7 the text
  // is "5 left"; with no mark, 5 is above 0 and nothing is shown.
  const std::optional<qint64> left = wholeCount(r.meta.value(u"left"));
  if (!left) return {};
  const qint64 refillAt = wholeCount(r.meta.value(u"refillAt")).value_or(0);
  return *left <= refillAt ? QString::number(*left) + QStringLiteral(" left") : QString();
}

}  // namespace

QString doseWait(Duration left) {
  if (left <= Duration(0)) return {};
  const std::int64_t secs = std::chrono::duration_cast<std::chrono::seconds>(left).count();
  if (secs < 3600) return QStringLiteral("wait %1 min").arg(secs / 60);
  // Adding 3599 before the division rounds up: 3600 seconds give 1 h, 3601 already give 2 h.
  return QStringLiteral("wait %1 h").arg((secs + 3599) / 3600);
}

// A null `live` counts as changed. Both `due` and `lastTaken` are compared, so a dose recorded
// without moving the due time is noticed too.
bool stillAsShown(const DoseTarget& target, const Reminder* live) {
  return live && live->id == target.id && !live->deleted && !live->done && live->due == target.due &&
         live->meta.value(u"lastTaken") == target.lastTaken;
}

DoseRowSnapshot doseRowSnapshot(const DoseToday& dose, const Settings& settings, Time at, bool compact,
                                double fontScale) {
  // This cache lives for one row only; callers with many rows should pass their own.
  LocalFieldsCache local;
  return doseRowSnapshot(dose, settings, at, local, compact, fontScale);
}

DoseRowSnapshot doseRowSnapshot(const DoseToday& dose, const Settings& settings, Time at, LocalFieldsCache& local,
                                bool compact, double fontScale) {
  const Reminder& r = *dose.reminder;
  DoseRowSnapshot s;
  s.target = {.id = r.id, .due = r.due, .lastTaken = r.meta.value(u"lastTaken")};
  s.group = medGroupId(r);
  s.state = dose.state;
  const bool overdue = dose.state == DoseState::late || dose.state == DoseState::missed;
  s.iconColor = overdue ? kDoseWarningColor : kMedicationColor;
  s.title = r.title;

  const QString warning = supplyWarning(r);
  QStringList pieces;
  // Empty pieces are dropped before joining, so no separator stands alone. The order is time,
  // subtitle, supply.
  for (const QString& piece : {timePiece(dose, settings, local), medSubtitle(r), warning})
    if (!piece.isEmpty()) pieces << piece;
  s.detail = pieces.join(QStringLiteral(" · "));
  s.detailWarning = overdue || !warning.isEmpty();

  switch (dose.state) {
    case DoseState::taken:
      s.answer = QStringLiteral("Taken ") + (dose.time ? timeOf(*dose.time, settings, local) : QString());
      break;
    case DoseState::skipped: s.answer = QStringLiteral("Skipped"); break;
    case DoseState::asNeeded: {
      // Synced text: bounded so the hours cannot overflow a time.
      const qint64 minHours = std::clamp<qint64>(wholeCount(r.meta.value(u"minHours")).value_or(0), 0, 1'000'000);
      // With the last dose at 08:00, `minHours` 6 and `at` 10:30, 3.5 hours remain and the text is
      // "wait 4 h". From 14:00 on it is empty. The wait only informs: `takeNow` is set either way.
      if (minHours >= 1 && dose.time) s.wait = doseWait(*dose.time + hours(minHours) - at);
      s.takeNow = true;
      break;
    }
    default: s.skipAndTaken = true; break;
  }

  s.iconSize = (compact ? 16 : 20) * fontScale;
  s.titleSize = (compact ? 13 : 14.5) * fontScale;
  s.textSize = (compact ? 11 : 12.5) * fontScale;
  return s;
}

MedicationsSectionSnapshot medicationsSectionSnapshot(const AppState& state, bool compact, double fontScale) {
  MedicationsSectionSnapshot s;
  const QList<DoseToday> doses = state.dosesToday();
  // Rows come only from open medications; without rows, whether there is one at all.
  if (doses.isEmpty() && state.medications().isEmpty()) return s;
  s.present = true;
  s.card = !compact;
  s.emptySize = (compact ? 11 : 12.5) * fontScale;
  // Read once, so every row's wait is measured from the same moment.
  const Time at = now();
  LocalFieldsCache local;
  QHash<QString, int> seen;
  s.rows.reserve(doses.size());
  for (const DoseToday& dose : doses) {
    if (dose.toTake()) ++s.toTake;
    DoseRowSnapshot row = doseRowSnapshot(dose, state.settings(), at, local, compact, fontScale);
    // The state is part of the key, so a row whose state changes gets a new key. The counter in
    // `seen` tells apart rows with the same reminder and state: the first ends in ".0", the second
    // in ".1".
    const QString base = QStringLiteral("dose.%1.%2").arg(row.target.id, QString::fromLatin1(enumName(dose.state).data(), qsizetype(enumName(dose.state).size())));
    row.key = base + QLatin1Char('.') + QString::number(seen[base]++);
    s.rows.append(std::move(row));
  }
  if (s.toTake > 0) {
    s.title = QStringLiteral("Medications · %1 to take").arg(s.toTake);
    s.titleColor = kMedicationColor;
  } else {
    s.title = QStringLiteral("Medications");
  }
  if (s.rows.isEmpty()) s.emptyLine = QStringLiteral("No doses today.");
  return s;
}

}  // namespace mp
