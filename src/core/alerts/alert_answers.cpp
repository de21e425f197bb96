/*
 * Carries out the user's answers to alerts: dismiss, complete, snooze and clear all. Completing
 * and snoozing first record their own answer and change the stored data, then end in dismissAlert,
 * which takes the alert off the active list, stops the sound and withdraws its toasts. The by-key
 * calls first find the alert, or raise it from the plan, and then take the same path.
 */
#include "core/alerts/alert_engine.h"

#include "core/alerts/alerted_items.h"
#include "core/async/spawn.h"
#include "core/collections/change_queue.h"
#include "core/format/history_text.h"
#include "core/habits/habits.h"
#include "core/ports/alert_presenter.h"
#include "core/ports/toasts.h"
#include "core/records/reminder.h"
#include "core/sound/sound_engine.h"
#include "core/time/clock.h"

#include <algorithm>

namespace mp {

namespace {

// A one-off reminder snoozed at least this far is moved instead.
constexpr Duration kMoveInsteadOfSnooze = hours(20);
// How far back and ahead an alert answered by key is looked for in the plan.
constexpr Duration kByKeyLookBack = hours(48);
// Counted from the start of the look-back: 48 hours back plus 24 ahead make 72.
constexpr Duration kByKeySpan = hours(72);

const QString kSnoozeMark = QStringLiteral("|z");

// What was answered, as the habit learner groups it.
QString answeredWhat(const PlannedAlert& a) {
  if (a.kind == AlertKind::reminder) return QStringLiteral("reminder");
  if (a.kind == AlertKind::event) return QStringLiteral("event");
  if (a.key.startsWith(u"i:phone")) return QStringLiteral("phone");
  if (a.key.startsWith(u"i:mail")) return QStringLiteral("email");
  if (a.key.startsWith(u"b:")) return QStringLiteral("briefing");
  return QStringLiteral("other");
}

// A snooze must lie ahead, and within the range of times a key can carry.
bool snoozeFits(Time from, Duration duration) {
  // Both sides are microseconds. Subtracting from the maximum avoids the overflow that adding the
  // duration to `from` could cause.
  return duration > Duration(0) && duration.count() <= Time::kMaxMs * 1000 - from.us();
}

ReminderPtr reminderWithId(const QList<ReminderPtr>& reminders, const QString& id) {
  const auto found = std::ranges::find(reminders, id, [](const ReminderPtr& r) { return r->id; });
  return found == reminders.end() ? nullptr : *found;
}

// The occurrence key of an event alert: "e:<id>@<startMs>:<offset>[|z…]" -> "<id>@<startMs>".
QString occurrenceKeyOf(const QString& key) {
  // The snooze mark holds no colon, so the last one still stands before the offset:
  // "e:a1@5000:10|z9000" gives "a1@5000".
  const qsizetype colon = key.lastIndexOf(QLatin1Char(':'));
  return key.mid(2, colon - 2);
}

}  // namespace

void AlertEngine::_answered(ActiveAlert& alert, const QString& how, std::int64_t snoozeMinutes) {
  // The first answer wins. This lets completeAlert and snoozeAlert end in dismissAlert without a
  // "dismiss" being recorded on top of theirs.
  if (alert.answered) return;
  alert.answered = true;
  // Alerts with this key prefix are marked answered but never reach the habit learner.
  if (alert.alert.key.startsWith(u"t:")) return;
  _habits.answered(alert.firedAt, how, alert.alert.offsetMinutes, alert.alert.profileId, snoozeMinutes,
                   answeredWhat(alert.alert));
}

// Call it after the active list has changed: the presenter is restored only once no alert is left.
void AlertEngine::_afterAck(bool notify) {
  _armNag();
  if (_active.isEmpty() && _ports.alertPresenter)
    spawn(_ports.alertPresenter->restoreAfterAlert(), QStringLiteral("restore after alert"));
  if (notify) _changes.notify(Collection::alertState);
}

void AlertEngine::_gone(const PlannedAlert& alert, bool share) {
  if (_ports.alertPresenter) _ports.alertPresenter->alertGone(alert);
  if (share) _changes.log(QStringLiteral("cleared"), alert.title, {.ref = alert.key});
}

void AlertEngine::_cancelToasts(const PlannedAlert& alert) {
  if (_ports.toasts) spawn(_ports.toasts->withdrawAlert(alert), QStringLiteral("cancel alert"));
}

// The pointer is taken by value, so the alert outlives its removal from the list.
void AlertEngine::dismissAlert(ActiveAlertPtr alert) {
  _answered(*alert, QStringLiteral("dismiss"));
  _active.removeAll(alert);
  _sound.stop();
  _cancelToasts(alert->alert);
  _gone(alert->alert);
  _afterAck();
}

void AlertEngine::completeAlert(ActiveAlertPtr alert) {
  _answered(*alert, QStringLiteral("done"));
  const PlannedAlert& planned = alert->alert;
  switch (planned.kind) {
    case AlertKind::reminder: {
      const ReminderPtr reminder = reminderWithId(_data.reminders, planned.refId);
      // The reminder may have been deleted since the alert was planned; the alert is then just
      // dismissed.
      if (!reminder) break;
      _items.completeItem(reminder);
      break;
    }
    case AlertKind::event:
      // The occurrence key leaves out the offset, so one entry stands for all alerts of that
      // occurrence.
      _state->doneOcc.insert(occurrenceKeyOf(planned.key));
      save();
      break;
    case AlertKind::briefing: break;
  }
  dismissAlert(alert);
}

// Returns false, with nothing changed, for a duration that is not positive or reaches too far.
// Otherwise it either moves the reminder's due time or stores a snoozed copy of the alert.
bool AlertEngine::snoozeAlert(ActiveAlertPtr alert, Duration duration) {
  const Time at = now();
  if (!snoozeFits(at, duration)) return false;
  const PlannedAlert planned = alert->alert;
  _answered(*alert, QStringLiteral("snooze"), wholeMinutes(duration));
  const Time target = at + duration;

  const ReminderPtr reminder =
      planned.kind == AlertKind::reminder ? reminderWithId(_data.reminders, planned.refId) : nullptr;

  // Only an open one-off reminder is moved, and only from its on-time alert or once it is overdue.
  // An early alert for a due time still ahead is snoozed instead, leaving that due time alone.
  const bool move = reminder && duration >= kMoveInsteadOfSnooze && !reminder->deleted && !reminder->done &&
                    reminder->due && reminder->repeat.freq == RepeatFreq::none &&
                    (planned.offsetMinutes == 0 || *reminder->due < at);
  if (move) {
    Time due;
    if (reminder->allDay) {
      due = Time::fromLocal(target.date());
    } else {
      // The new day keeps the reminder's own clock time: due at 09:00 and snoozed 24 hours on
      // Monday at 14:00, it becomes due on Tuesday at 09:00.
      const QTime own = reminder->due->timeOfDay();
      due = Time::fromLocal(target.date(), QTime(own.hour(), own.minute()));
      // The target can fall on the same day: at 01:00, 20 hours lead to 21:00, and an own time of
      // 00:30 has passed, so 21:00 is used.
      if (due < at) due = target;
    }
    QString detail = QStringLiteral("moved to ") + historyDayMonth(due.date());
    if (!reminder->allDay) detail += QLatin1Char(' ') + historyTime(due);
    _changes.log(QStringLiteral("snoozed"), planned.title, {.detail = detail, .ref = planned.refId});
    reminder->due = due;
    reminder->snoozedUntil.reset();
    _items.saveItem(reminder);
    dismissAlert(alert);
    return true;
  }

  _changes.log(QStringLiteral("snoozed"), planned.title, {.detail = QStringLiteral("until ") + historyTime(target), .ref = planned.refId});
  PlannedAlert copy = planned;
  // Any earlier mark is cut off first, so marks do not pile up: "r|z9000" snoozed to 12000 becomes
  // "r|z12000". Without a mark indexOf gives -1, and left(-1) keeps the whole key.
  copy.key = planned.key.left(planned.key.indexOf(kSnoozeMark)) + kSnoozeMark + QString::number(target.ms());
  copy.fireAt = target;
  _state->snoozed.append(copy);
  if (reminder) {
    reminder->snoozedUntil = target;
    _changes.save(Collection::reminders);
  }
  save();
  dismissAlert(alert);
  // Comes last, when the snoozed copy is stored and the old alert is off the list.
  reschedule();
  return true;
}

// Not a plain lookup: an alert found only in the plan is marked fired, saved and put on the active
// list, so that it can be answered like one already raised.
ActiveAlertPtr AlertEngine::_alertFor(const QString& key) {
  const auto live = std::ranges::find(_active, key, [](const ActiveAlertPtr& a) { return a->alert.key; });
  if (live != _active.end()) return *live;
  const std::optional<PlannedAlert> planned = _plannedFor(key);
  if (!planned) return nullptr;
  const Time at = now();
  _state->fired[key] = at.ms();
  save();
  auto alert = std::make_shared<ActiveAlert>(ActiveAlert{.alert = *planned, .profile = profile(planned->profileId)});
  _active.append(alert);
  return alert;
}

std::optional<PlannedAlert> AlertEngine::_plannedFor(const QString& key) const {
  // Snoozed copies are matched by their full key, mark included, before a plan is computed.
  const auto copy = std::ranges::find(_state->snoozed, key, &PlannedAlert::key);
  if (copy != _state->snoozed.end()) return *copy;
  const Time at = now();
  for (const PlannedAlert& p : planAlerts(at - kByKeyLookBack, kByKeySpan))
    if (p.key == key) return p;
  return std::nullopt;
}

bool AlertEngine::completeByKey(const QString& key) {
  const ActiveAlertPtr alert = _alertFor(key);
  if (!alert) return false;
  completeAlert(alert);
  return true;
}

bool AlertEngine::snoozeByKey(const QString& key, Duration duration) {
  // Tested before _alertFor, which would otherwise mark the alert fired and list it for a snooze
  // that is then refused.
  if (!snoozeFits(now(), duration)) return false;
  const ActiveAlertPtr alert = _alertFor(key);
  if (!alert) return false;
  _cancelToasts(alert->alert);
  return snoozeAlert(alert, duration);
}

void AlertEngine::dismissAll() {
  // The copy keeps the alerts alive after the list is cleared.
  const QList<ActiveAlertPtr> answered = _active;
  for (const ActiveAlertPtr& a : answered) {
    _answered(*a, QStringLiteral("clearAll"));
    _cancelToasts(a->alert);
  }
  // Emptied before the presenter hears of each alert, so no alert is still listed by then.
  _active.clear();
  for (const ActiveAlertPtr& a : answered) _gone(a->alert);
  _sound.stop();
  _afterAck();
}

void AlertEngine::clearAlertRef(const QString& ref) {
  // dismissAlert removes from the active list, so the loop walks a copy.
  const QList<ActiveAlertPtr> snapshot = _active;
  for (const ActiveAlertPtr& a : snapshot)
    if (a->alert.refId == ref) dismissAlert(a);
}

}  // namespace mp
