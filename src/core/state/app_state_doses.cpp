/*
 * Records medication doses as taken or skipped and lists medicines, their groups and their logged
 * doses. Both dose operations log first, clear the alerts, then try to roll the reminder forward,
 * and mark it done when that returns false. Only taking a dose lowers the supply, which is kept as
 * text in `meta` and repeated on each live reminder of the group.
 */
#include "core/state/app_state.h"

#include "core/records/med_subtitle.h"
#include "core/time/clock.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace mp {

namespace {

// A whole number in decimal; none when missing or not one.
std::optional<qint64> metaInt(const Reminder& r, QStringView key) {
  bool ok = false;
  const qint64 value = r.meta.value(key).toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A reminder without a "med" entry forms a group of its own under its own id.
QString groupIdOf(const Reminder& r) { return r.meta.value(u"med", r.id); }

const QString kYes = QStringLiteral("1");

}  // namespace

void AppState::takeDose(ReminderPtr medication) {
  log(QStringLiteral("taken"), medication->title, {.detail = medSubtitle(*medication), .ref = medication->id});
  _clearAlertsFor(medication->id);
  // Must come before the reminder is stored: `_countDown` only marks this object and leaves saving
  // it to the code below.
  _countDown(medication);
  // An as-needed or undated medicine has no next time to move to, so it stays open and just notes
  // when it was taken.
  if (medication->meta.value(u"asNeeded") == kYes || !medication->due) {
    medication->meta.insert(QStringLiteral("lastTaken"), QString::number(now().ms()));
    upsertReminder(medication, false);
    return;
  }
  if (_rollForward(medication, true)) return;
  medication->done = true;
  medication->completedAt = now();
  upsertReminder(medication, false);
}

void AppState::skipDose(ReminderPtr medication) {
  log(QStringLiteral("skipped"), medication->title, {.detail = medSubtitle(*medication), .ref = medication->id});
  _clearAlertsFor(medication->id);
  if (_rollForward(medication, false)) return;
  medication->done = true;
  upsertReminder(medication, false);
}

void AppState::_countDown(const ReminderPtr& medication) {
  const std::optional<qint64> left = metaInt(*medication, u"left");
  if (!left) return;
  const qint64 perDose = metaInt(*medication, u"perDose").value_or(1);
  const qint64 refillAt = metaInt(*medication, u"refillAt").value_or(0);
  qint64 remaining = 0;
  // With 3 left and 5 per dose the result is -2, raised to 0 below. A subtraction that overflows
  // is settled by its direction: 0 for a positive dose, the largest value for a negative one.
  if (__builtin_sub_overflow(*left, perDose, &remaining)) remaining = perDose > 0 ? 0 : std::numeric_limits<qint64>::max();
  remaining = std::max<qint64>(remaining, 0);

  const QString groupId = groupIdOf(*medication);
  // Warns once per group: with `refillAt` 5, going from 6 to 5 warns and sets the mark, so going
  // to 4 stays silent. A missing or zero `refillAt` turns the warning off.
  const bool warn = refillAt > 0 && remaining <= refillAt && medication->meta.value(u"refillWarned") != kYes;
  const auto mark = [&](Reminder& r) {
    r.meta.insert(QStringLiteral("left"), QString::number(remaining));
    if (warn) r.meta.insert(QStringLiteral("refillWarned"), kYes);
  };
  // The given one may be an edited copy of a group member; its caller saves it.
  mark(*medication);
  // Loops over a list of its own, so the upserts inside cannot disturb the iteration.
  for (const ReminderPtr& member : medGroup(groupId)) {
    if (member->id == medication->id) continue;
    mark(*member);
    upsertReminder(member, false);
  }
  if (!warn) return;
  fireInfo(QStringLiteral("refill") + groupId, QStringLiteral("Time to refill ") + medication->title,
           remaining == 0 ? QStringLiteral("None left.") : QStringLiteral("%1 left.").arg(remaining));
}

QList<ReminderPtr> AppState::medGroup(const QString& groupId) const {
  QList<ReminderPtr> group;
  for (const ReminderPtr& r : liveReminders())
    if (r->kind == ItemKind::medication && groupIdOf(*r) == groupId) group.append(r);
  return group;
}

QList<ReminderPtr> AppState::medications() const {
  QList<ReminderPtr> meds;
  for (const ReminderPtr& r : liveReminders())
    if (r->kind == ItemKind::medication && !r->done) meds.append(r);
  // Sorts by time of day, whatever the date; 9999 lies past the last minute of a day, 1439, so
  // undated ones come last.
  const auto minuteKey = [](const Reminder& r) { return r.due ? r.due->minuteOfDay() : 9999; };
  std::ranges::stable_sort(meds, [&](const ReminderPtr& a, const ReminderPtr& b) {
    const int ka = minuteKey(*a), kb = minuteKey(*b);
    if (ka != kb) return ka < kb;
    return a->title.toLower() < b->title.toLower();
  });
  return meds;
}

QList<HistoryEntryPtr> AppState::doseLog(const Reminder& medication, const QString& kind, const QDate& day) const {
  QList<HistoryEntryPtr> entries;
  for (const HistoryEntryPtr& e : _data.history)
    if (e->kind == kind && e->ref == medication.id && e->at.date() == day) entries.append(e);
  return entries;
}

}  // namespace mp
