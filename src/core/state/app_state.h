#pragma once

#include "core/alerts/active_alert.h"
#include "core/alerts/alert_state.h"
#include "core/alerts/planned_alert.h"
#include "core/calendar/upcoming_item.h"
#include "core/collections/change_queue.h"
#include "core/collections/collection.h"
#include "core/collections/state_data.h"
#include "core/json/json.h"
#include "core/narration/narration_service.h"
#include "core/ports/desktop_ports.h"
#include "core/quickadd/quick_parse.h"
#include "core/records/event_occurrence.h"
#include "core/records/med_plan.h"
#include "core/records/record_ptrs.h"
#include "core/reminders/live_reminders.h"
#include "core/reminders/reminder_queries.h"
#include "core/settings/settings.h"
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

class AlertEngine;
class Backup;
class CalendarSubscriptions;
class HttpClient;
class Habits;
class ReminderService;
class Shopping;
class SoundEngine;
class Store;
class SyncBridge;

// The hub of the program: owns every stored collection, the settings and the
// activity history, and offers every change as an operation. The services
// behind it own their timers and state and do the work: the alert engine,
// the reminder operations, the spoken summaries, the calendar subscriptions,
// the sync bridge and the backup.
// One instance is loaded at start-up and lives until the process ends.
//
// Every changing operation follows one order on the UI thread (the change queue):
// change memory, log to the history where it logs, queue the save of each changed
// collection, notify listeners once, then re-plan alerts where alerts may change.
// Nothing is written to disk synchronously; nothing is planned or notified while
// loading.
//
// Listeners connect to `changed` (which collections changed; `alertState` also
// covers the active alerts) and to `minuteTicked`, with themselves as context.
class AppState : public QObject, private ChangeQueue {
  Q_OBJECT
  // Routes what the alert engine asks of the reminders.
  class AlertRoutes;
  // The tests' window on the private operations (tests/support/app_state_internals.h).
  friend struct test::AppStateInternals;

 public:
  // ─── Lifecycle, change queue, settings and history ─────────────────────────

  using Collection = mp::Collection;
  using Collections = mp::Collections;

  // Entries beyond this many (the newest stay) are dropped when logging.
  static constexpr qsizetype kHistoryLimit = mp::kHistoryLimit;
  // An edit of one item is logged at most this often.
  static constexpr Duration kEditLogEvery = seconds(900);
  static constexpr Duration kTickEvery = seconds(60);
  // A gap between ticks of more than this many minutes means sleep or a clock change.
  static constexpr std::int64_t kClockJumpMinutes = 2;

  // Opens the store on the data folder and loads the state from it.
  static QCoro::Task<std::shared_ptr<AppState>> load(DesktopPorts ports = {}, HttpClient* http = nullptr);
  // Constructs the state on `store` and loads it.
  static QCoro::Task<std::shared_ptr<AppState>> loadFrom(std::shared_ptr<Store> store, DesktopPorts ports = {},
                                                         HttpClient* http = nullptr);

  // Empty collections, default settings, not loaded. The ports stay the
  // state's for its life; a null one skips that step. Linked calendars are
  // fetched through `http`, or a client of the state's own when none is given.
  explicit AppState(std::shared_ptr<Store> store, DesktopPorts ports = {}, HttpClient* http = nullptr);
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
  void log(const QString& kind, const QString& title, const LogOptions& options = {}) override;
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

  // The change queue the services share.
  ChangeQueue& _queue() { return *this; }
  void commit(Collections saved, bool replan) override { _changed(saved, replan); }
  void save(Collections saved) override { _save(saved); }
  void notify(Collections changed) override;
  bool editDue(const QString& id) override;

 public:
  // Loading has finished: before it nothing is planned, armed or notified.
  bool loaded() const override { return _loaded; }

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
  // Only when no client was handed in.
  const std::unique_ptr<HttpClient> _ownHttp;
  bool _loaded = false;
  // When an edit entry was last logged per reminder, note or event id.
  QHash<QString, Time> _editLogged;
  // An entry was logged and no emission has named the history since.
  bool _historyUnannounced = false;
  Timer _tickTimer;
  // Whole minutes since the epoch at the last tick; 0 before the first.
  std::int64_t _lastTickMinute = 0;
  // Per stored list, the records that could not be read, as they were: written
  // back on every save, never shown nor synced.
  std::map<QString, Json> _unreadable;
  const std::unique_ptr<AlertRoutes> _alertRoutes;
  const std::unique_ptr<AlertEngine> _alerts;
  const std::unique_ptr<ReminderService> _reminders;
  const std::unique_ptr<CalendarSubscriptions> _calendars;
  const std::unique_ptr<NarrationService> _narration;
  const std::unique_ptr<SyncBridge> _sync;
  const std::unique_ptr<Backup> _backup;

 public:
  // Raised alerts, newest first.
  const QList<ActiveAlertPtr>& active() const;
  // The stored alert state: fired keys, snoozed copies, done occurrences.
  const AlertState& alertState() const;
  // When the next scheduled summary is due; none when none is armed.
  std::optional<Time> nextNarration() const;

  // ─── Alerts (AlertEngine, core/alerts/alert_engine.h) ───────────────────────

  AlertProfile profile(const QString& id) const;
  QList<PlannedAlert> planAlerts(Time from, Duration span) const;
  void reschedule(bool catchUpMissed = false);
  void fireInfo(const QString& id, const QString& title, const QString& text);
  void testAlert(const AlertProfile& profile);
  // Answers take the alert by value, for the same reason as the reminder
  // operations below.
  void dismissAlert(ActiveAlertPtr alert);
  void completeAlert(ActiveAlertPtr alert);
  bool snoozeAlert(ActiveAlertPtr alert, Duration duration);
  bool completeByKey(const QString& key);
  bool snoozeByKey(const QString& key, Duration duration);
  void dismissAll();
  void clearAlertRef(const QString& ref);

  // ─── Reminders (ReminderService and ReminderQueries, core/reminders/) ──────

  // The operations take their record by value: it stays alive while the list
  // that may have handed it in changes under them.
  void upsertReminder(ReminderPtr reminder, bool record = true);
  void completeReminder(ReminderPtr reminder, bool done = true);
  void takeDose(ReminderPtr medication);
  void skipDose(ReminderPtr medication);
  // A medicine's plan stored as its group of dose reminders; returns the group
  // id, a new one for none (ReminderService::saveMedication).
  QString saveMedication(const MedPlan& plan, const std::optional<QString>& groupId);
  // The group's dose reminders to the bin.
  void deleteMedication(const QString& groupId);
  void skipRoutine(ReminderPtr routine);
  void tickStep(ReminderPtr reminder, const QString& stepId, bool done = true);
  void moveToDay(ReminderPtr reminder, int days);
  QList<ReminderPtr> moveAllToTomorrow(const QList<ReminderPtr>& reminders);
  void deleteReminder(ReminderPtr reminder);
  void restoreReminder(ReminderPtr reminder);
  void purgeDeletedReminders();

  LiveReminders liveReminders() const { return LiveReminders(_data.reminders); }
  QList<ReminderPtr> remindersBetween(Time from, Time to, const DueRangeOptions& options = {}) const;
  QList<ReminderPtr> undatedTodos() const;
  QList<ReminderPtr> openProjects() const;
  QList<ReminderPtr> routines() const;
  QList<ReminderPtr> routinesToday() const;
  static bool routineOn(const Reminder& routine, const QDate& day) { return ReminderQueries::routineOn(routine, day); }
  QList<ReminderPtr> medications() const;
  QList<ReminderPtr> medGroup(const QString& groupId) const;
  QList<HistoryEntryPtr> doseLog(const Reminder& medication, const QString& kind, const QDate& day) const;
  QList<DoseToday> dosesToday() const;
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

  // Calendar sources (CalendarSubscriptions, core/calendar/calendar_subscriptions.h).
  CalendarSourcePtr sourceById(const QString& id) const;
  void upsertSource(CalendarSourcePtr source);
  void deleteSource(CalendarSourcePtr source);
  QCoro::Task<std::optional<QString>> syncSource(CalendarSourcePtr source, bool fresh = false);
  QCoro::Task<QStringList> refreshCalendars();

  // Reminder lists ("inbox" cannot be deleted) and alert profiles (built-in ones cannot).
  void upsertList(ReminderListPtr list);
  // Moves the list's reminders, those in the bin too, to "inbox".
  void deleteList(ReminderListPtr list);
  // The list with that id, else the first list.
  ReminderListPtr listById(const QString& id) const;
  void upsertProfile(AlertProfilePtr profile);
  void deleteProfile(AlertProfilePtr profile);

  // ─── Spoken summaries (NarrationService, core/narration/narration_service.h) ─

  QCoro::Task<> narrate(NarrateOptions options = {});
  QString narrationText(bool asked, std::optional<NarrationScope> scope) const;
  QString briefingText(Time day) const;

  // ─── Reading notes aloud ───────────────────────────────────────────────────

  // Speaks the notes of `choice` ("all", "pinned", "changed" or "folder:" + a
  // name) after a header sentence; returns how many it read. "all" and
  // "changed" first move `noteLastReadAll` to now.
  QCoro::Task<qsizetype> readNotesAloud(QString choice);

  // ─── Sync bridge and backup (SyncBridge and Backup, core/sync/) ────────────

  SyncSnapshot syncSnapshot() const;
  QList<SyncFailure> applyRemote(const QList<SyncChange>& batch);
  Json exportAll() const;
  // exportAll's document as indented text, without holding its whole tree.
  std::string exportAllText(int indent) const;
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
  // Queues the save of each collection in `saved`.
  void _save(Collections saved);
  // The tail of every changing operation, after memory and history changed:
  // queue the saves, notify once, then re-plan alerts when `replan`.
  void _changed(Collections saved, bool replan = true);
  // Emits `changed` for `what`, naming the history too when an entry was logged
  // since the last emission: one signal per operation.
  void _announce(Collections what);

  QCoro::Task<> _load();
  void _tick();
  void _seedWelcome();

 signals:
  // After an operation changed `collections` (queued saves first, re-planning after).
  void changed(mp::Collections collections);
  // Once a minute, changed or not: views refresh relative times, sync restarts its wait.
  void minuteTicked();
};

}  // namespace mp
