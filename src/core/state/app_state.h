#pragma once

#include "core/alerts/active_alert.h"
#include "core/alerts/alert_state.h"
#include "core/alerts/planned_alert.h"
#include "core/collections/collection.h"
#include "core/collections/state_data.h"
#include "core/json/json.h"
#include "core/narration/spoken_item.h"
#include "core/quickadd/quick_parse.h"
#include "core/settings/settings.h"
#include "core/ports/desktop_ports.h"
#include "core/state/live_reminders.h"
#include "core/records/event_occurrence.h"
#include "core/records/record_ptrs.h"
#include "core/state/upcoming_item.h"
#include "core/sync/sync_change.h"
#include "core/sync/sync_record.h"
#include "core/time/scheduler.h"
#include "core/time/time.h"

#include <QCoroTask>
#include <QFlags>
#include <QHash>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <set>

namespace mp {

namespace test {
struct AppStateInternals;
}

class Habits;
class Shopping;
class SoundEngine;
class Store;

// The optional parts of AppState::log.
struct LogOptions {
  QString detail;
  // Notify listeners after logging (logging alone does not).
  bool notify = false;
  // What the entry is about: an item id, an alert reference or an alert key.
  std::optional<QString> ref;
};

// The optional parts of AppState::remindersBetween.
struct DueRangeOptions {
  bool includeDone = false;
  // Also the open reminders due before the range.
  bool includeOverdue = false;
};

// Options of AppState::narrate.
struct NarrateOptions {
  // From the timer: spoken only while the voice speaks unasked, outside quiet
  // hours, with no alert tone playing and no game in front.
  bool scheduled = false;
  // None for the `narrationScope` setting.
  std::optional<NarrationScope> scope;
};

// The hub of the program: owns every stored collection, the settings, the
// activity history and the alert engine's state, and offers every change as an
// operation. One instance is loaded at start-up and lives until the process ends.
//
// Every changing operation follows one order on the UI thread (the change queue):
// change memory, log to the history where it logs, queue the save of each changed
// collection, notify listeners once, then re-plan alerts where alerts may change.
// Nothing is written to disk synchronously; nothing is planned or notified while
// loading.
//
// Listeners connect to `changed` (which collections changed; `alertState` also
// covers the active alerts) and to `minuteTicked`, with themselves as context.
class AppState : public QObject {
  Q_OBJECT
  // Applies a received sync batch through the private operations.
  class RemoteBatch;
  // The tests' window on the private operations (tests/support/app_state_internals.h).
  friend struct test::AppStateInternals;

 public:
  // ─── Lifecycle, change queue, settings and history ─────────────────────────

  using Collection = mp::Collection;
  using Collections = mp::Collections;

  // Entries beyond this many (the newest stay) are dropped when logging.
  static constexpr qsizetype kHistoryLimit = 30000;
  // An edit of one item is logged at most this often.
  static constexpr Duration kEditLogEvery = seconds(900);
  static constexpr Duration kTickEvery = seconds(60);
  // A gap between ticks of more than this many minutes means sleep or a clock change.
  static constexpr std::int64_t kClockJumpMinutes = 2;

  // Opens the store on the data folder and loads the state from it.
  static QCoro::Task<std::shared_ptr<AppState>> load(DesktopPorts ports = {});
  // Constructs the state on `store` and loads it.
  static QCoro::Task<std::shared_ptr<AppState>> loadFrom(std::shared_ptr<Store> store, DesktopPorts ports = {});

  // Empty collections, default settings, not loaded. The ports stay the
  // state's for its life; a null one skips that step.
  explicit AppState(std::shared_ptr<Store> store, DesktopPorts ports = {});
  ~AppState();
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  // Arms the timers and plans the alerts with catch-up; once, after the other
  // services are in place. A second call adds no second tick.
  void start();
  // Writes every pending document of the state's store now (also the habit and
  // shopping documents) and waits for the writes.
  QCoro::Task<> flush();
  // The state's store folder; the other stores and the secrets file live there too.
  QString dataFolder() const;
  // Cancels every timer. The program does not dispose the state while it runs.
  void dispose();

  // Changes the live settings in place, then saves, notifies, re-plans alerts
  // and re-arms the spoken summaries.
  void updateSettings(const std::function<void(Settings&)>& mutate);
  // Sets one setting by its JSON key for the assistant; false (nothing changed)
  // for a refused or unknown key or a value that does not fit the setting.
  // Keys that reach the network, run power actions or change what starts or
  // updates are refused, since the assistant's input can come from outside text.
  bool changeSetting(const QString& key, const Json& value);

  // Adds a history entry (trimmed texts; nothing when both are blank), drops
  // entries past `historyKeepDays` and beyond the newest kHistoryLimit, and
  // queues the history save:  log(u"done"_s, r->title, {.ref = r->id})
  void log(const QString& kind, const QString& title, const LogOptions& options = {});
  // Empties the history, saves and notifies.
  void clearHistory();
  // Removes for good the first-start welcome items the user never changed.
  void removeUntouchedWelcome();

  // This computer's host name (empty when unreadable), read once.
  static const QString& deviceName();
  // The 12-hour time of day of history details: "9:05 AM", "12:00 AM".
  static QString hm(Time at);

 private:
  // Whether two ticks `minute` apart from `lastMinute` (whole minutes since the
  // epoch; 0 = no tick yet) show sleep or a clock change.
  static bool _clockJumped(std::int64_t lastMinute, std::int64_t minute);
  // True, recording now, when no edit of `id` was logged in the last 900 s.
  bool _editDue(const QString& id);
 public:

  // ─── Fields ────────────────────────────────────────────────────────────────

  const std::shared_ptr<Store> store;
  // What the state reaches of the desktop.
  const DesktopPorts ports;
  // Plays alert tones and the summary chime through the audio port.
  SoundEngine& sound() const { return *_sound; }
  // Made over `store`; learns only while `learnHabits` is on.
  const std::shared_ptr<Habits> habits;
  // Made over `store`; its changes notify the state's listeners.
  const std::shared_ptr<Shopping> shopping;

 private:
  StateData _data;

 public:
  // Read-only views of the stored collections; every change goes through an operation.
  const Settings& settings() const { return *_data.settings; }
  // The live settings' handle, for a reader that must keep them alive while the
  // state replaces them (sync, restore, changeSetting).
  std::shared_ptr<const Settings> sharedSettings() const { return _data.settings; }
  const QList<AlertProfilePtr>& profiles() const { return _data.profiles; }
  const QList<ReminderListPtr>& lists() const { return _data.lists; }
  const QList<ReminderPtr>& reminders() const { return _data.reminders; }
  const QList<NotePtr>& notes() const { return _data.notes; }
  const QList<CalendarSourcePtr>& sources() const { return _data.sources; }
  const QList<CalendarEventPtr>& events() const { return _data.events; }
  const QList<HistoryEntryPtr>& history() const { return _data.history; }

 private:
  const std::unique_ptr<SoundEngine> _sound;
  // Saved as "alertstate"; its save reads it when the disk write runs, so it is
  // shared with the pending write rather than copied.
  const std::shared_ptr<AlertState> _alertState = std::make_shared<AlertState>();
  // Per stored list, the records that could not be read, as they were: written
  // back on every save, never shown nor synced.
  std::map<QString, Json> _unreadable;

 public:
  std::map<QString, std::int64_t>& fired = _alertState->fired;
  QList<PlannedAlert>& snoozed = _alertState->snoozed;
  std::set<QString>& doneOcc = _alertState->doneOcc;
  // Raised alerts, newest first.
  QList<ActiveAlertPtr> active;
  // When an edit entry was last logged per reminder, note or event id.
  QHash<QString, Time> editLogged;
  Timer alertTimer;
  Timer tickTimer;
  Timer nagTimer;
  Timer narrationTimer;
  std::optional<Time> nextNarration;
  // Calendar source id -> its refresh timer.
  std::map<QString, std::unique_ptr<Timer>> sourceTimers;
  bool loaded = false;
  // Whole minutes since the epoch at the last tick; 0 before the first.
  std::int64_t lastTickMinute = 0;

  // ─── Alert planning and firing ─────────────────────────────────────────────

  // The profile with this id, else the settings' default profile, else the first one.
  AlertProfile profile(const QString& id) const;
  // Every alert of the reminders, event occurrences, daily briefings and snoozed
  // copies that fires up to from + span, sorted by fire time. Changes nothing.
  QList<PlannedAlert> planAlerts(Time from, Duration span) const;
  // Re-plans, fires what is due and arms `alertTimer`; nothing until loaded.
  // Looks back 2 minutes, or with `catchUpMissed` and `missedAlerts` on, 6 hours.
  void reschedule(bool catchUpMissed = false);
 private:
  // Drops fired records and done occurrences older than 10 days; at the end of
  // loading, and daily from the first re-plan on.
  void _pruneFired();
 public:
  // Prunes the fired records daily.
  Timer pruneTimer;

 private:
  // Raises the alert: lists it (replacing the active alert of the same item),
  // logs it, arms its nags, notifies, rings, presents it and speaks a line.
  QCoro::Task<> _fire(PlannedAlert alert, bool missed = false);
  // Plays the alert's sound (nothing at volume 0).
  void _ring(const ActiveAlert& alert);
  // Speaks one line about the alert 1.5 s from now, when spoken alerts are on.
  void _speakAlert(const ActiveAlert& alert);
  // "now", "in 5 minutes", "in 1 hour and 30 minutes" (whole minutes, fraction dropped).
  static QString _sayIn(Duration d);
  // Re-arms `nagTimer` for the earliest nag of the active alerts.
  void _armNag();
  // The expiry of `nagTimer`: rings and presents again every alert whose nag is due.
  QCoro::Task<> _nag();
  // Minutes between nags of a profile, at least one.
  static Duration _nagInterval(const AlertProfile& profile);
 public:
  // Raises an info alert now ("i:" + id), not recorded as fired and not logged.
  void fireInfo(const QString& id, const QString& title, const QString& text);
  // Raises a test alert for the profile now, as it behaves here.
  void testAlert(const AlertProfile& profile);

 private:
  // Snoozed copies that fell before the look-back: due when missed alerts are on, else dropped.
  QList<PlannedAlert> _staleSnoozed(Time lookFrom);
  // Counts re-plans, so one that firing started inside another wins.
  std::uint64_t _replans = 0;

 public:
  // ─── Answering alerts ──────────────────────────────────────────────────────

  // Every answer removes the alert, stops the sound, withdraws its toasts, tells
  // the desktop, records the answer once for the habit learner and logs a hidden
  // "cleared" entry (reference: the alert key) that clears it on other devices.
  // Answers take the alert by value, for the same reason as the reminder
  // operations below.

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
 private:
  // The item `id` went away here (deleted, moved, completed): its active alerts
  // and snoozed copies go without an answer or a "cleared" entry. The calling
  // operation notifies.
  void _clearAlertsFor(const QString& id);
  // A "cleared" entry from another device: the alert `key` is recorded as fired
  // and removed here without sharing the clear back. Sync notifies.
  void _clearedElsewhere(const QString& key);
  // Records the answer for the habit learner, once per alert; test alerts never.
  void _answered(ActiveAlert& alert, const QString& how, std::int64_t snoozeMinutes = 0);
  // Tells the desktop the alert went away; with `share`, logs its "cleared" entry.
  void _gone(const PlannedAlert& alert, bool share = true);
  // After an answer: re-arms nagging, restores the window when nothing is left active.
  void _afterAck(bool notify = true);
  // The active alert with `key`, else the snoozed or recently planned one with
  // it, recorded as fired and listed quietly at the end of `active`; null when none.
  ActiveAlertPtr _alertFor(const QString& key);
  // The snoozed copy with `key`, else the alert planned with it from 48 hours
  // ago to 24 hours ahead.
  std::optional<PlannedAlert> _plannedFor(const QString& key) const;
  // Withdraws the alert's toasts, when there are toasts.
  void _cancelToasts(const PlannedAlert& alert);
 public:

  // ─── Reminder operations and quick-add ─────────────────────────────────────

  // The operations take their record by value: it stays alive while the list
  // that may have handed it in changes under them.

  // Stamps the reminder and stores this very object in place of the entry with
  // its id (or appends it); with `record`, logs "added" or "edited" (edits at
  // most once per 900 s). Saves, notifies, re-plans.
  void upsertReminder(ReminderPtr reminder, bool record = true);
  // Done: clears its alerts, logs, and rolls a repeating reminder to its next
  // occurrence (it stays open) or marks it done. Not done: reopens it.
  void completeReminder(ReminderPtr reminder, bool done = true);
 private:
  // Moves a dated repeating reminder to its next occurrence not in the past
  // (at most 1000 occurrences on), unticks its steps and saves it; false when
  // it does not repeat or its series has ended.
  bool _rollForward(const ReminderPtr& reminder, bool stampCompleted);
 public:
  // Logs the dose, counts the supply down (one refill warning), then records an
  // as-needed or undated intake, or moves to the next dose or marks it done.
  void takeDose(ReminderPtr medication);
  void skipDose(ReminderPtr medication);
 private:
  void _countDown(const ReminderPtr& medication);
 public:
  void skipRoutine(ReminderPtr routine);
  // Ticks or unticks the step with `stepId`; only ticking is logged.
  void tickStep(ReminderPtr reminder, const QString& stepId, bool done = true);
  // Moves the due date to today plus `days`, keeping the time of day (an
  // undated reminder becomes all-day).
  void moveToDay(ReminderPtr reminder, int days);
  // Moves the open, one-off, live ones to tomorrow; returns those it moved.
  QList<ReminderPtr> moveAllToTomorrow(const QList<ReminderPtr>& reminders);
  // To the bin and back; the object should be the one held in `reminders`.
  void deleteReminder(ReminderPtr reminder);
  void restoreReminder(ReminderPtr reminder);
  // Removes every binned reminder for good; nothing is logged.
  void purgeDeletedReminders();

  // The reminders not in the bin, in list order, filtered as they are read.
  LiveReminders liveReminders() const { return LiveReminders(_data.reminders); }
  // Live dated reminders due in [from, to), by due time.
  QList<ReminderPtr> remindersBetween(Time from, Time to, const DueRangeOptions& options = {}) const;
  // Live, open, undated reminders of kinds without their own section; pinned
  // first, then newest first.
  QList<ReminderPtr> undatedTodos() const;
  // Live, open projects: pinned first, dated (by due) before undated (newest first).
  QList<ReminderPtr> openProjects() const;
  // Live routines, done ones too: undated and all-day first, then by time of day and title.
  QList<ReminderPtr> routines() const;
  // Open routines due before tomorrow, by due time.
  QList<ReminderPtr> routinesToday() const;
  // Whether the routine's repeat rule falls on `day`.
  static bool routineOn(const Reminder& routine, const QDate& day);
  // Live, open medications by time of day (undated last), then by title.
  QList<ReminderPtr> medications() const;
  // The live medication reminders of one medicine group, in list order.
  QList<ReminderPtr> medGroup(const QString& groupId) const;
  // The history entries of `kind` ("taken", "skipped") about the reminder on `day`, newest first.
  QList<HistoryEntryPtr> doseLog(const Reminder& medication, const QString& kind, const QDate& day) const;
 private:
  // "16/12": day and month without leading zeros, as history details write them.
  static QString _dayMonth(const QDate& day);
 public:
  // A new, unsaved reminder from one typed line; reads only the clock.
  static Reminder quickParse(const QString& text) { return mp::quickParse(text); }

  // ─── Notes, events, calendars, lists and profiles ──────────────────────────

  // The operations take their record handle by value: a caller may pass an
  // element of the very list the operation changes.

  // Notes. `notify` false saves without telling listeners (typing in an open editor).
  void upsertNote(NotePtr note, bool notify = true);
  // Moves the note to the bin.
  void deleteNote(NotePtr note);
  void restoreNote(NotePtr note);
  // Removes the note for good.
  void purgeNote(NotePtr note);
  // Not in the bin, in stored order.
  QList<NotePtr> liveNotes() const;
  // "All notes", then the folders of the live notes in order of first appearance.
  QStringList noteFolders() const;
  // Up to n notes for the desktop widget: pinned ones, then those changed in the
  // last 7 days, each group newest first; archived and empty ones left out.
  QList<NotePtr> notesForGlance(qsizetype n) const;

  // Calendar events and their occurrences.
  void upsertEvent(CalendarEventPtr event);
  // Removes the event for good and clears its alerts.
  void deleteEvent(CalendarEventPtr event);
  void toggleOccurrenceDone(const EventOccurrence& occurrence);
  bool isOccurrenceDone(const EventOccurrence& occurrence) const;
  // Occurrences in [from, to) of the events of enabled sources, sorted by start.
  QList<EventOccurrence> occurrences(Time from, Time to) const;
  // Up to n event occurrences starting in [from, from + days × 24 h) and not
  // done, and reminders due then (not done, not in the bin, not routines), by time.
  QList<UpcomingItem> upcoming(Time from, int days, qsizetype n) const;

  // Calendar sources. The source "local" cannot be deleted.
  CalendarSourcePtr sourceById(const QString& id) const;
  void upsertSource(CalendarSourcePtr source);
  // Removes the source, its events and its refresh timers.
  void deleteSource(CalendarSourcePtr source);
  // Fetches the source's address and replaces its events; the error text, or
  // none on success. On failure only the source's `lastError` changes. `fresh`
  // asks the account server's calendar bridge for a fresh copy.
  QCoro::Task<std::optional<QString>> syncSource(CalendarSourcePtr source, bool fresh = false);
  // Fetches every enabled linked calendar at once, fresh; one line
  // "<name>: <error>" per failure, in the order of the sources.
  QCoro::Task<QStringList> refreshCalendars();
 private:
  // (Re)creates the refresh timers of one calendar source.
  void _armSync(const CalendarSourcePtr& source);
  // Calendar source id -> its first fetch after arming, when it is due.
  std::map<QString, std::unique_ptr<Timer>> _firstFetchTimers;
 public:

  // Reminder lists ("inbox" cannot be deleted) and alert profiles (built-in ones cannot).
  void upsertList(ReminderListPtr list);
  // Moves the list's reminders, those in the bin too, to "inbox".
  void deleteList(ReminderListPtr list);
  // The list with that id, else the first list.
  ReminderListPtr listById(const QString& id) const;
  void upsertProfile(AlertProfilePtr profile);
  void deleteProfile(AlertProfilePtr profile);

  // ─── Spoken summaries ──────────────────────────────────────────────────────

 private:
  // Re-arms `narrationTimer` for the next scheduled summary; nothing until
  // loaded, while summaries are off or without a speaker.
  void _armNarration();
 public:

  // Builds the summary, chimes, logs "spoke" and hands it to the speaker;
  // completes when it was spoken or dropped.
  QCoro::Task<> narrate(NarrateOptions options = {});
  // The summary of `scope` (none: the setting) as it would be said now; empty
  // when there is nothing to say and an unasked summary may stay silent.
  QString narrationText(bool asked, std::optional<NarrationScope> scope) const;
  // The daily briefing's subtitle: "2 reminders and 1 event today".
  QString briefingText(Time day) const;

 private:
  // What happens in [from, to), by time; what is already under way at `from`
  // goes to `nowList`.
  QList<SpokenItem> _spokenItems(Time from, Time to, QStringList& nowList) const;
  // The time of day as said, by `use24h`.
  QString _sayTime(Time at) const;
  static QString _sayDay(Time at, Time now);
  static bool _sameDay(Time at, const QDate& date);
  // " On your to-do list: …" or empty.
  QString _undatedBit() const;
  // " Pinned notes: …" or empty.
  QString _notesBit() const;
 public:

  // ─── Reading notes aloud ───────────────────────────────────────────────────

  // Speaks the notes of `choice` ("all", "pinned", "changed" or "folder:" + a
  // name) after a header sentence; returns how many it read. "all" and
  // "changed" first move `noteLastReadAll` to now.
  QCoro::Task<qsizetype> readNotesAloud(QString choice);

  // ─── Sync bridge and backup ────────────────────────────────────────────────

  // Every synchronised record with its change time and JSON, built fresh.
  SyncSnapshot syncSnapshot() const;
  // Applies a batch received from the account server, each change under its
  // own guard, then saves each touched collection once, notifies once and
  // re-plans. Returns the changes it could not apply (they kept what they had);
  // a batch that touched nothing saves, notifies and plans nothing.
  QList<SyncFailure> applyRemote(const QList<SyncChange>& batch);
  // The backup document of everything kept here but the history and the
  // connected services' data.
  Json exportAll() const;
  // Replaces the data with a backup document's. Reads every part first and
  // throws JsonFormatError, changing nothing, when one is of the wrong type.
  // Keeps this computer's `syncServer` and adds back missing built-in lists and
  // profiles. Returns how many records did not read: they are kept as they
  // were and written back with their document, not shown.
  int importAll(const Json& document);

  // ─── Saving (one writer per document) ──────────────────────────────────────

 private:
  void _saveSettings();
  void _saveProfiles();
  void _saveLists();
  void _saveReminders();
  void _saveNotes();
  void _saveSources();
  void _saveEvents();
  // Debounced 2 s; the other documents 600 ms.
  void _saveHistory();
  void _saveAlertState();
  // Queues the save of each collection in `saved`.
  void _save(Collections saved);
  // The tail of every changing operation, after memory and history changed:
  // queue the saves, notify once, then re-plan alerts when `replan`.
  void _changed(Collections saved, bool replan = true);

  QCoro::Task<> _load();
  void _tick();
  void _seedWelcome();
  QCoro::Task<> _scheduledNarration();

 signals:
  // After an operation changed `collections` (queued saves first, re-planning after).
  void changed(mp::Collections collections);
  // Once a minute, changed or not: views refresh relative times, sync restarts its wait.
  void minuteTicked();
};

}  // namespace mp
