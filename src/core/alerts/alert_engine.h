#pragma once

#include "core/alerts/active_alert.h"
#include "core/alerts/alert_state.h"
#include "core/alerts/planned_alert.h"
#include "core/collections/state_data.h"
#include "core/ports/desktop_ports.h"
#include "core/records/alert_profile.h"
#include "core/time/scheduler.h"
#include "core/time/time.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace mp {

namespace test {
struct AppStateInternals;
}

class AlertedItems;
class ChangeQueue;
class Habits;
class SoundEngine;
class Store;

// The alert engine: plans the alerts of the state's items, fires them when
// due, nags, takes the answers and clears them, and keeps the stored alert
// state ("alertstate") and the raised alerts. Its changes go through the
// state's change queue; what an answer does to an item goes through
// `AlertedItems`.
class AlertEngine {
  friend struct test::AppStateInternals;

 public:
  AlertEngine(const StateData& data, ChangeQueue& changes, AlertedItems& items, Store& store, SoundEngine& sound,
              Habits& habits, DesktopPorts ports);
  ~AlertEngine();
  AlertEngine(const AlertEngine&) = delete;
  AlertEngine& operator=(const AlertEngine&) = delete;

  // Takes the stored alert state as loaded.
  void restore(AlertState state);
  // Queues the write of the alert state; it is read when the write runs.
  void save();
  // Cancels every timer.
  void stop();

  // Raised alerts, newest first.
  const QList<ActiveAlertPtr>& active() const { return _active; }
  const AlertState& state() const { return *_state; }

  // ─── Planning and firing ───────────────────────────────────────────────────

  // The profile with this id, else the settings' default profile, else the first one.
  AlertProfile profile(const QString& id) const;
  // Every alert of the reminders, event occurrences, daily briefings and snoozed
  // copies that fires up to from + span, sorted by fire time. Changes nothing.
  QList<PlannedAlert> planAlerts(Time from, Duration span) const;
  // Re-plans, fires what is due and arms the alert timer; nothing until loaded.
  // Looks back 2 minutes, or with `catchUpMissed` and `missedAlerts` on, 6 hours.
  void reschedule(bool catchUpMissed = false);
  // Drops fired records and done occurrences older than 10 days; at the end of
  // loading, and daily from the first re-plan on.
  void pruneFired();
  // Raises an info alert now ("i:" + id), not recorded as fired and not logged.
  void fireInfo(const QString& id, const QString& title, const QString& text);
  // Raises a test alert for the profile now, as it behaves here.
  void testAlert(const AlertProfile& profile);

  // ─── Answering and clearing ────────────────────────────────────────────────

  // Every answer removes the alert, stops the sound, withdraws its toasts, tells
  // the desktop, records the answer once for the habit learner and logs a hidden
  // "cleared" entry (reference: the alert key) that clears it on other devices.
  // Answers take the alert by value: it stays alive while the active list that
  // may have handed it in changes under them.

  void dismissAlert(ActiveAlertPtr alert);
  // Completes what the alert was about (a reminder, a dose, an event
  // occurrence), then dismisses it.
  void completeAlert(ActiveAlertPtr alert);
  // Keeps a snoozed copy that fires at now + `duration`, or moves a one-off
  // reminder snoozed 20 hours or more at its due-time alert (or when already
  // overdue). A duration of zero or less is refused: false, nothing changes.
  bool snoozeAlert(ActiveAlertPtr alert, Duration duration);
  // The toast layer's answers: false when the key is neither active, snoozed
  // nor planned within the last 48 hours or the next 24.
  bool completeByKey(const QString& key);
  bool snoozeByKey(const QString& key, Duration duration);
  void dismissAll();
  // Dismisses every active alert about `ref` (a phone notification, a mail).
  void clearAlertRef(const QString& ref);
  // The item `id` went away here (deleted, moved, completed): its active alerts
  // and snoozed copies go without an answer or a "cleared" entry. The calling
  // operation notifies.
  void clearAlertsFor(const QString& id);
  // A "cleared" entry from another device: the alert `key` is recorded as fired
  // and removed here without sharing the clear back. Sync notifies.
  void clearedElsewhere(const QString& key);

  // Event occurrences marked done, by occurrence key: they raise no alert.
  void toggleOccurrenceDone(const QString& occurrenceKey);
  bool isOccurrenceDone(const QString& occurrenceKey) const { return _state->doneOcc.contains(occurrenceKey); }

 private:
  // Snoozed copies that fell before the look-back: due when missed alerts are on, else dropped.
  QList<PlannedAlert> _staleSnoozed(Time lookFrom);
  // Raises the alert: lists it (replacing the active alert of the same item),
  // logs it, arms its nags, notifies, rings, presents it and speaks a line.
  QCoro::Task<> _fire(PlannedAlert alert, bool missed = false);
  // Plays the alert's sound (nothing at volume 0).
  void _ring(const ActiveAlert& alert);
  // Speaks one line about the alert 1.5 s from now, when spoken alerts are on.
  void _speakAlert(const ActiveAlert& alert);
  // Re-arms the nag timer for the earliest nag of the active alerts.
  void _armNag();
  // The expiry of the nag timer: rings and presents again every alert whose nag is due.
  QCoro::Task<> _nag();
  // Minutes between nags of a profile, at least one.
  static Duration _nagInterval(const AlertProfile& profile);

  // Records the answer for the habit learner, once per alert; test alerts never.
  void _answered(ActiveAlert& alert, const QString& how, std::int64_t snoozeMinutes = 0);
  // Tells the desktop the alert went away; with `share`, logs its "cleared" entry.
  void _gone(const PlannedAlert& alert, bool share = true);
  // After an answer: re-arms nagging, restores the window when nothing is left active.
  void _afterAck(bool notify = true);
  // The active alert with `key`, else the snoozed or recently planned one with
  // it, recorded as fired and listed quietly at the end of the active ones; null when none.
  ActiveAlertPtr _alertFor(const QString& key);
  // The snoozed copy with `key`, else the alert planned with it from 48 hours
  // ago to 24 hours ahead.
  std::optional<PlannedAlert> _plannedFor(const QString& key) const;
  // Withdraws the alert's toasts, when there are toasts.
  void _cancelToasts(const PlannedAlert& alert);

  const StateData& _data;
  ChangeQueue& _changes;
  AlertedItems& _items;
  Store& _store;
  SoundEngine& _sound;
  Habits& _habits;
  const DesktopPorts _ports;

  // Saved as "alertstate"; its save reads it when the disk write runs, so it is
  // shared with the pending write rather than copied.
  const std::shared_ptr<AlertState> _state = std::make_shared<AlertState>();
  QList<ActiveAlertPtr> _active;
  Timer _alertTimer;
  Timer _nagTimer;
  // Prunes the fired records daily.
  Timer _pruneTimer;
  // Counts re-plans, so one that firing started inside another wins.
  std::uint64_t _replans = 0;
};

}  // namespace mp
