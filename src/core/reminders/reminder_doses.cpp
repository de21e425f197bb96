/*
 * Answers a medication dose as taken or skipped. Both paths log the answer and clear the dose's
 * alerts, then roll the reminder to its next time or, when there is none, close it as done. Taking
 * a dose also lowers the medicine's stock, which every reminder of the group carries as its own
 * copy.
 */
#include "core/reminders/reminder_service.h"

#include "core/alerts/alert_engine.h"
#include "core/collections/change_queue.h"
#include "core/records/med_subtitle.h"
#include "core/reminders/med_group.h"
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

const QString kYes = QStringLiteral("1");

}  // namespace

void ReminderService::takeDose(ReminderPtr medication) {
  _changes.log(QStringLiteral("taken"), medication->title, {.detail = medSubtitle(*medication), .ref = medication->id});
  _alerts.clearAlertsFor(medication->id);
  // Comes before the branches below: it changes this dose's count only in memory, and whichever
  // branch runs then saves it.
  _countDown(medication);
  // An as-needed or undated dose stays open and only remembers when it was last taken.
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

void ReminderService::skipDose(ReminderPtr medication) {
  _changes.log(QStringLiteral("skipped"), medication->title, {.detail = medSubtitle(*medication), .ref = medication->id});
  _alerts.clearAlertsFor(medication->id);
  if (_rollForward(medication, false)) return;
  medication->done = true;
  upsertReminder(medication, false);
}

void ReminderService::_countDown(const ReminderPtr& medication) {
  const std::optional<qint64> left = metaInt(*medication, u"left");
  if (!left) return;
  const qint64 perDose = metaInt(*medication, u"perDose").value_or(1);
  const qint64 refillAt = metaInt(*medication, u"refillAt").value_or(0);
  qint64 remaining = 0;
  // An overflow is settled by the sign of perDose, then a negative rest is raised to 0: 3 left
  // with 5 per dose gives 0.
  if (__builtin_sub_overflow(*left, perDose, &remaining)) remaining = perDose > 0 ? 0 : std::numeric_limits<qint64>::max();
  remaining = std::max<qint64>(remaining, 0);

  const QString groupId = medGroupId(*medication);
  // Warns once per count: with refillAt 5, going from 6 to 5 warns and sets the mark, so going to
  // 4 stays quiet.
  const bool warn = refillAt > 0 && remaining <= refillAt && medication->meta.value(u"refillWarned") != kYes;
  const auto mark = [&](Reminder& r) {
    r.meta.insert(QStringLiteral("left"), QString::number(remaining));
    if (warn) r.meta.insert(QStringLiteral("refillWarned"), kYes);
  };
  // The given one may be an edited copy of a group member; its caller saves it.
  mark(*medication);
  for (const ReminderPtr& member : _queries.medGroup(groupId)) {
    if (member->id == medication->id) continue;
    mark(*member);
    upsertReminder(member, false);
  }
  if (!warn) return;
  _alerts.fireInfo(QStringLiteral("refill") + groupId, QStringLiteral("Time to refill ") + medication->title,
           remaining == 0 ? QStringLiteral("None left.") : QStringLiteral("%1 left.").arg(remaining));
}

}  // namespace mp
