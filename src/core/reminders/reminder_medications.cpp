/*
 * Saves a medication plan as a group of reminders, one per dose time, and deletes such a group.
 * The members share a group id and each carries the plan in its meta entries, with its slot giving
 * its place among the times. Saving again reuses the members in slot order, adds what is lacking
 * and bins what is left over, then commits once for the whole group.
 */
#include "core/reminders/reminder_service.h"

#include "core/collections/change_queue.h"
#include "core/ids.h"

#include <algorithm>

namespace mp {

namespace {

// A member's place among the dose times; a missing or unreadable one counts as 0.
int slotOf(const Reminder& r) {
  bool ok = false;
  const int slot = r.meta.value(u"slot").toInt(&ok, 10);
  return ok ? slot : 0;
}

// The dose times of a plan; none stands for the one undated dose of "asNeeded".
QList<std::optional<int>> doseTimes(const MedPlan& plan) {
  if (!plan.scheduled()) return {std::nullopt};
  // An hours plan has one reminder, made from the first listed time; further times are not used.
  if (plan.sched == QLatin1String("hours")) return {plan.times.isEmpty() ? 480 : plan.times.first()};
  QList<int> sorted = plan.times;
  // Sorted so that slot numbers follow the day; equal times remain separate doses.
  std::ranges::sort(sorted);
  QList<std::optional<int>> times;
  times.reserve(sorted.size());
  for (int m : sorted) times.append(m);
  return times;
}

void writeMeta(Reminder& r, const MedPlan& plan, const QString& groupId, qsizetype slot, const QString& planText) {
  MetaMap& meta = r.meta;
  meta.insert(QStringLiteral("med"), groupId);
  meta.insert(QStringLiteral("slot"), QString::number(slot));
  meta.insert(QStringLiteral("plan"), planText);
  meta.insert(QStringLiteral("dose"), plan.dose.trimmed());
  meta.insert(QStringLiteral("how"), plan.how.trimmed());
  meta.insert(QStringLiteral("form"), plan.form);
  meta.insert(QStringLiteral("perDose"), QString::number(plan.perDose));
  meta.insert(QStringLiteral("refillAt"), QString::number(plan.refillAt));
  meta.insert(QStringLiteral("minHours"), QString::number(plan.minHours));
  if (plan.scheduled()) {
    meta.remove(u"asNeeded");
  } else {
    meta.insert(QStringLiteral("asNeeded"), QStringLiteral("1"));
  }
  // Read before the new count is written below, since the comparison would otherwise find them
  // equal. A plan without a count differs from a stored "0".
  const std::optional<QString> stored =
      meta.contains(u"left") ? std::optional(meta.value(u"left")) : std::nullopt;
  const std::optional<QString> saved = plan.left ? std::optional(QString::number(*plan.left)) : std::nullopt;
  // A new count may warn again; the same count keeps the warning given.
  if (stored != saved) meta.remove(u"refillWarned");
  if (saved) {
    meta.insert(QStringLiteral("left"), *saved);
  } else {
    meta.remove(u"left");
  }
}

}  // namespace

QString ReminderService::saveMedication(const MedPlan& plan, const std::optional<QString>& groupId) {
  QList<ReminderPtr> members;
  if (groupId) members = _queries.medGroup(*groupId);
  // Lines the members up with the sorted times: slots 0, 1 and 2 saved with two times reuse the
  // first two and bin the third.
  std::ranges::stable_sort(members, {}, [](const ReminderPtr& r) { return slotOf(*r); });
  const QString group = groupId.value_or(newId());

  const QList<std::optional<int>> times = doseTimes(plan);
  const QString planText = plan.jsonText();
  const QString title = plan.name.trimmed().isEmpty() ? QStringLiteral("Medication") : plan.name.trimmed();
  const RepeatRule rule = plan.repeat();
  const QString list = ItemKindX::defaultList(ItemKind::medication);

  for (qsizetype i = 0; i < times.size(); ++i) {
    const bool held = i < members.size();
    const ReminderPtr r = held ? members[i] : std::make_shared<Reminder>(Reminder{.title = title});
    r->title = title;
    r->kind = ItemKind::medication;
    r->listId = list;
    r->due = times[i] ? plan.firstDose(*times[i]) : std::nullopt;
    r->allDay = false;
    // A scheduled dose with no first time is closed; an undated as-needed dose must stay open to
    // be listed among the medications.
    r->done = plan.scheduled() && !r->due;
    r->repeat = rule;
    r->occurrence = 0;
    r->snoozedUntil.reset();
    r->profileId = plan.profileId;
    r->offsets.reset();
    writeMeta(*r, plan, group, i, planText);
    // A held member was changed in place and needs only its stamp, while a new one must also join
    // the list.
    if (held) {
      _stampHeld(*r, true);
    } else {
      _add(r, true);
    }
  }
  for (qsizetype i = times.size(); i < members.size(); ++i) _bin(members[i]);
  _changes.commit(Collection::reminders, true);
  return group;
}

void ReminderService::deleteMedication(const QString& groupId) {
  // medGroup returns a list of its own, so writing to the stored reminders while binning doesn't
  // disturb this loop.
  for (const ReminderPtr& member : _queries.medGroup(groupId)) _bin(member);
  _changes.commit(Collection::reminders, true);
}

}  // namespace mp
