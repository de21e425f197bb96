#pragma once

#include "core/records/alert_profile.h"
#include "core/records/record_ptrs.h"
#include "core/records/reminder.h"
#include "ui/kit/presenter.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

struct Settings;

// The reminder editor's working copy: a value copy of the stored reminder
// (its lists and maps are its own) and whether it has alert times of its own.
// Every control changes this only; Save hands `copy` to the state.
struct ReminderDraft {
  Reminder copy;
  bool customAlerts = false;

  static ReminderDraft of(const Reminder& stored);
};

// One choice of a row of chips, a menu or a drop-down.
struct EditorChoice {
  QString key;
  QString label;
  QString icon;  // a Material icon name, or empty
  bool selected = false;
  std::optional<Argb> color;
  bool operator==(const EditorChoice&) const = default;
};

// A text field kept in the copy's meta under `key`; `id` names it together
// with the kind, so a kind switch builds the fields afresh.
struct MetaField {
  QString key;
  QString id;
  QString label;
  QString icon;
  QString value;
  bool numeric = false;
  bool operator==(const MetaField&) const = default;
};

// One row of the kind's own fields, in the order shown.
struct KindFieldRow {
  enum class Type { line, meta, purchase, channels, source, steps };
  Type type = Type::line;
  QString text;  // line, source and the purchase button
  MetaField field;
  QList<EditorChoice> chips;  // warranty lengths, channels
  bool operator==(const KindFieldRow&) const = default;
};

struct RepeatSnapshot {
  QList<EditorChoice> freqs;
  bool showsInterval = false;
  int shownInterval = 1;
  QList<EditorChoice> weekdays;  // empty unless weekly
  QList<EditorChoice> ends;      // empty when it does not repeat
  bool operator==(const RepeatSnapshot&) const = default;
};

struct StepsSnapshot {
  QString header;
  QList<SubTask> steps;
  bool operator==(const StepsSnapshot&) const = default;
};

// What the editor reads of the state besides the copy.
struct ReminderEditorReads {
  const Settings* settings = nullptr;
  QList<ReminderListPtr> lists;
  QList<AlertProfilePtr> profiles;
  // `AppState::profile` of the settings' default profile, and of the profile in effect.
  AlertProfile defaultProfile;
  AlertProfile effectiveProfile;
  bool isNew = false;
  bool storedDone = false;
};

struct ReminderEditorSnapshot {
  QString heading;
  bool canDelete = false;
  QString markLabel;  // empty for a new reminder
  QString markIcon;
  QList<EditorChoice> kinds;
  QList<KindFieldRow> kindFields;
  QString dueButton;
  QList<EditorChoice> quickDues;
  bool hasDue = false;
  bool allDay = false;
  RepeatSnapshot repeat;
  bool customAlerts = false;
  QString alertLine;
  QList<EditorChoice> offsets;  // the chips while custom alert times are on
  QList<EditorChoice> alertStyles;
  QString profileLine;
  QList<EditorChoice> priorities;
  QList<EditorChoice> lists;
  bool pinned = false;
  QList<EditorChoice> swatches;
  std::optional<StepsSnapshot> subtasks;  // the "Subtasks" section of the kinds without steps among their fields
  bool operator==(const ReminderEditorSnapshot&) const = default;
};

ReminderEditorSnapshot reminderEditorSnapshot(const ReminderDraft& draft, const ReminderEditorReads& reads);

// Texts the editor shows.
QString intensityLine(const AlertProfile& profile);
// The kind's defaults: the settings' for a task, the kind's own otherwise.
QList<int> kindDefaultOffsets(ItemKind kind, const Settings& settings);
StepsSnapshot stepsSnapshot(const Reminder& copy);
RepeatSnapshot repeatSnapshot(const RepeatRule& rule);

// Actions on the draft, each what one control does.
void switchKind(Reminder& copy, ItemKind kind, Time now);
// "today6pm", "tomorrow9am", "in1h" or "nodate".
void quickDue(Reminder& copy, const QString& key, Time now);
// The moment the due picker starts at: the due time, else the next full hour.
Time dueStart(const Reminder& copy, Time now);
DateBounds dueBounds(Time now);
// The picked day at the picked time, or at the start's hour and minute when the time picker was cancelled.
Time pickedDue(const QDate& day, std::optional<QTime> time, Time start);
std::optional<QDate> purchaseDate(const Reminder& copy);
DateBounds purchaseBounds(Time now);
void setPurchaseDate(Reminder& copy, const QDate& day);
void setWarrantyLength(Reminder& copy, int years, Time now);
void setCustomAlerts(ReminderDraft& draft, bool on, const Settings& settings);
void toggleOffset(Reminder& copy, int minutes);
void addOffset(Reminder& copy, int minutes);
// A typed alert time: a whole number of units from 0 to ten years, else none.
std::optional<int> alertMinutes(const QString& text, int unitMinutes);
// The profile id the style choice `key` stands for ("__default": none).
std::optional<QString> chosenProfile(const QString& key);
void chooseList(Reminder& copy, const QString& listId);
// Save: the finished copy, ready for `upsertReminder`.
ReminderPtr savedReminder(const ReminderDraft& draft, const Reminder& stored, const QString& title, const QString& notes);

// Steps.
bool addStep(Reminder& copy, const QString& text);
void tickStep(Reminder& copy, const QString& id, bool done);
void removeStep(Reminder& copy, const QString& id);
// Drops the step at `from` at position `to`, both counted in the list before it moved.
void moveStep(Reminder& copy, int from, int to);

// The repeat rule.
void chooseFreq(RepeatRule& rule, RepeatFreq freq, Time due);
void chooseInterval(RepeatRule& rule, std::optional<int> interval);
void toggleWeekday(RepeatRule& rule, int day);
void endNever(RepeatRule& rule);
DateBounds untilBounds(Time due);
QDate untilFirstShown(Time due);
void endOn(RepeatRule& rule, const QDate& day);
// A count of at least 1 ends it after that many times; anything else changes nothing.
void endAfter(RepeatRule& rule, std::optional<int> count);
// The count dialog's text read as a count; none when it is not a whole number that fits.
std::optional<int> countFrom(const QString& text);

}  // namespace mp
