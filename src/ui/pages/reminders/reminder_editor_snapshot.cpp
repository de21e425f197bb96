/*
 * Turns the editor's draft of a reminder into one plain value holding everything the editor shows,
 * and changes that draft in answer to its controls. A draft starts as a copy of the stored
 * reminder, the action functions edit it in place, and the snapshot is built afresh from the draft
 * and the caller's reads. Choices travel as string keys: the snapshot writes them and functions
 * such as `quickDue` and `chosenProfile` read them back, so both ends must agree. The current time
 * is always passed in. Saving compares the draft with the stored reminder and returns a new
 * object, leaving the draft as it was.
 */
#include "ui/pages/reminders/reminder_editor_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/format/intensity_text.h"
#include "core/format/kind_label.h"
#include "core/records/reminder_list.h"
#include "core/settings/settings.h"
#include "ui/kit/reminder_tile_snapshot.h"
#include "ui/theme/item_palette.h"

#include <algorithm>
#include <array>

namespace mp {

namespace {

// Shares one key space with the profile ids in the alert style choices. A copy without a profile
// id selects this key, and `chosenProfile` turns it back into no id.
const QString kDefaultStyle = QStringLiteral("__default");
// Ten years: a longer alert time is a slip of the unit, and the list holds ints.
constexpr std::int64_t kMaxAlertMinutes = 5'256'000;
// In minutes: 1440 is a day, 2880 two days and 10080 a week.
constexpr std::array<int, 11> kOffsetPresets{0, 5, 10, 15, 30, 60, 120, 180, 1440, 2880, 10080};
// The kinds the editor offers, in the order shown. Medication is not among them, so a medication
// draft shows no kind as selected.
constexpr std::array<ItemKind, 7> kEditedKinds{ItemKind::task,     ItemKind::project,  ItemKind::routine, ItemKind::warranty,
                                               ItemKind::followup, ItemKind::bill,     ItemKind::renewal};

// The length is passed along because a string_view need not end in a null character. The results
// serve as choice keys and as parts of field ids.
QString nameOf(auto value) {
  const std::string_view n = enumName(value);
  return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

// A wall-clock hour on a local day. The hour must be 0 to 23, as QTime has no 24:00; `dueStart`
// moves to the next day for that case.
Time at(const QDate& day, int hour) { return Time::fromLocal(day, QTime(hour, 0)); }

// An entry missing from meta gives an empty value. The id holds the kind as well as the key
// because bill and renewal use the same keys, and their fields must still count as different ones.
MetaField metaField(const Reminder& copy, const char* key, const QString& label, const char* icon, bool numeric = false) {
  const QString k = QString::fromLatin1(key);
  return {.key = k,
          .id = QStringLiteral("meta.") + nameOf(copy.kind) + QLatin1Char('.') + k,
          .label = label,
          .icon = QString::fromLatin1(icon),
          .value = copy.meta.value(k),
          .numeric = numeric};
}

KindFieldRow metaRow(MetaField field) { return {.type = KindFieldRow::Type::meta, .field = std::move(field)}; }
KindFieldRow lineRow(const char* text) { return {.type = KindFieldRow::Type::line, .text = QString::fromUtf8(text)}; }

// The order of the rows is the order on screen. A steps row only marks the place; the steps
// themselves are not in it and come from `stepsSnapshot`.
QList<KindFieldRow> kindFields(const Reminder& c) {
  using T = KindFieldRow::Type;
  switch (c.kind) {
    case ItemKind::task:
    case ItemKind::medication: return {};
    case ItemKind::project:
      return {lineRow("A project stays at the top of Today, on the widget and in your phone's notifications until you "
                      "mark it complete. Add its steps; a date is optional (a target to finish by)."),
              {.type = T::steps}};
    case ItemKind::routine:
      return {lineRow("A routine is a set of steps you go through on set days, like a morning routine or a gym session. "
                      "Pick its days under Repeat and its time under When; tick the steps each time and they start "
                      "fresh next time."),
              {.type = T::steps}};
    case ItemKind::warranty: {
      // None when no purchase date is stored or its text does not parse; the button then shows the
      // prompt instead of a day.
      const std::optional<QDate> bought = purchaseDate(c);
      KindFieldRow purchase{.type = T::purchase,
                            .text = bought ? QStringLiteral("Bought ") + fmtDay(Time::fromLocal(*bought))
                                           : QStringLiteral("Purchase date")};
      // The key is the bare number of years, the amount `setWarrantyLength` takes: "3" is labelled
      // "3 yr".
      for (int years : {1, 2, 3, 5})
        purchase.chips << EditorChoice{.key = QString::number(years), .label = QString::number(years) + QStringLiteral(" yr")};
      return {metaRow(metaField(c, "item", QStringLiteral("Item (e.g. LG fridge, iPhone 16)"), "inventory_2")),
              metaRow(metaField(c, "store", QStringLiteral("Bought from"), "storefront")),
              metaRow(metaField(c, "serial", QStringLiteral("Serial / model number"), "qr_code")),
              purchase,
              metaRow(metaField(c, "claim", QStringLiteral("How to claim (phone, website, receipt location)"), "support_agent")),
              lineRow("The due date below is when the warranty ends. You are reminded 30 days, 7 days and 1 day before.")};
    }
    case ItemKind::followup: {
      KindFieldRow channels{.type = T::channels};
      // Call is the fallback only when the entry is absent. A stored value that matches none of
      // the four rows leaves every channel unselected.
      const QString channel = c.meta.value(u"channel", QStringLiteral("call"));
      const std::array<std::array<const char*, 3>, 4> rows{{{"call", "Call", "call"},
                                                            {"email", "Email", "mail"},
                                                            {"text", "Text", "chat"},
                                                            {"meet", "Meet", "groups"}}};
      for (const auto& [key, label, icon] : rows)
        channels.chips << EditorChoice{.key = QString::fromLatin1(key), .label = QString::fromLatin1(label),
                                       .icon = QString::fromLatin1(icon), .selected = channel == QLatin1String(key)};
      QList<KindFieldRow> rows2{metaRow(metaField(c, "person", QStringLiteral("Who (person or company)"), "person")), channels,
                                metaRow(metaField(c, "contact", QStringLiteral("Phone or email"), "contact_phone")),
                                metaRow(metaField(c, "about", QStringLiteral("About"), "subject"))};
      // Shown only when the reminder carries a source; the row is text, not a field to edit.
      const QString source = c.meta.value(u"source");
      if (!source.isEmpty()) rows2 << KindFieldRow{.type = T::source, .text = QStringLiteral("From: ") + source};
      return rows2;
    }
    case ItemKind::bill:
    case ItemKind::renewal:
      // Both kinds keep their values under the same meta keys, so what was typed for a bill is
      // still there after a switch to a renewal. Only the first label differs.
      return {metaRow(metaField(c, "company",
                                c.kind == ItemKind::bill ? QStringLiteral("Who to pay")
                                                         : QStringLiteral("What renews (rego, insurance, licence…)"),
                                "business")),
              metaRow(metaField(c, "amount", QStringLiteral("Amount"), "payments", true)),
              metaRow(metaField(c, "reference", QStringLiteral("Account / reference number"), "tag"))};
  }
  return {};
}

// Must name exactly the kinds to which `kindFields` gives a steps row. Otherwise the steps would
// appear twice or not at all.
bool stepsAmongKindFields(ItemKind kind) { return kind == ItemKind::project || kind == ItemKind::routine; }

// Times of the reminder's own that are not presets are merged in, so they can be seen and switched
// off. With offsets 10 and 45 there are twelve chips, 45 sits between 30 and 60, and those two are
// selected. Once 45 is switched off, the next snapshot no longer has its chip.
QList<EditorChoice> offsetChips(const Reminder& copy) {
  QList<int> values(kOffsetPresets.begin(), kOffsetPresets.end());
  for (int v : copy.offsets.value_or(QList<int>{}))
    if (!values.contains(v)) values << v;
  std::sort(values.begin(), values.end());
  QList<EditorChoice> chips;
  for (int v : values)
    chips << EditorChoice{.key = QString::number(v), .label = fmtOffset(v),
                          .selected = copy.offsets && copy.offsets->contains(v)};
  return chips;
}

QList<EditorChoice> priorityChips(Priority selected) {
  QList<EditorChoice> chips;
  for (Priority p : {Priority::none, Priority::low, Priority::medium, Priority::high, Priority::urgent}) {
    QString label = nameOf(p);
    // Relies on each priority having a non-empty name.
    label[0] = label[0].toUpper();
    chips << EditorChoice{.key = nameOf(p), .label = label,
                          .icon = p == Priority::none ? QStringLiteral("outlined_flag") : QStringLiteral("flag"),
                          .selected = p == selected, .color = priorityColor(p)};
  }
  return chips;
}

// Falls back to the inbox when the copy's list is not among those given. This affects only what is
// shown: the copy keeps its list id until a list is chosen.
QString shownListId(const Reminder& copy, const QList<ReminderListPtr>& lists) {
  for (const ReminderListPtr& l : lists)
    if (l->id == copy.listId) return copy.listId;
  return QStringLiteral("inbox");
}

}  // namespace

// Tests whether offsets are present, not whether there are some: an empty list is a choice of no
// alerts and still counts as custom.
ReminderDraft ReminderDraft::of(const Reminder& stored) {
  return {.copy = stored, .customAlerts = stored.offsets.has_value()};
}

QString intensityLine(const AlertProfile& profile) {
  QString line = intensityDescription(profile.intensity);
  if (profile.persistent)
    line += QStringLiteral("  Repeats every ") + QString::number(profile.nagEveryMinutes) + QStringLiteral(" min until done.");
  return line;
}

QList<int> kindDefaultOffsets(ItemKind kind, const Settings& settings) {
  if (kind != ItemKind::task) return ItemKindX::defaultOffsets(kind);
  QList<int> offsets;
  // The range is checked before narrowing to int, and values outside it are dropped, not clamped:
  // 10, -5 and 6000000 give just 10.
  for (std::int64_t v : settings.defaultOffsets)
    if (v >= 0 && v <= kMaxAlertMinutes) offsets << static_cast<int>(v);
  return offsets;
}

// The header depends on the kind alone; the steps are the copy's subtasks in their stored order.
StepsSnapshot stepsSnapshot(const Reminder& copy) {
  const bool steps = copy.kind == ItemKind::project || copy.kind == ItemKind::routine || copy.kind == ItemKind::medication;
  return {.header = steps ? QStringLiteral("Steps") : QStringLiteral("Subtasks"), .steps = copy.subtasks};
}

RepeatSnapshot repeatSnapshot(const RepeatRule& rule) {
  RepeatSnapshot s;
  // Indexed by the number of the RepeatFreq value, so this order must match the enum's. A new or
  // moved value there needs the same change here and in the loop's bound.
  const std::array<const char*, 7> labels{"Does not repeat", "Hourly",  "Daily", "Every weekday",
                                          "Weekly",          "Monthly", "Yearly"};
  for (int i = 0; i < 7; ++i) {
    const auto freq = static_cast<RepeatFreq>(i);
    s.freqs << EditorChoice{.key = nameOf(freq), .label = QString::fromLatin1(labels[i]), .selected = freq == rule.freq};
  }
  // Every weekday is a fixed pattern, so like no repeat it has no interval to set.
  s.showsInterval = rule.freq != RepeatFreq::none && rule.freq != RepeatFreq::weekdays;
  // Clamped for display only. A rule with interval 45 shows 30 but keeps 45 until an interval is
  // chosen.
  s.shownInterval = std::clamp(rule.interval, 1, 30);
  if (rule.freq == RepeatFreq::weekly) {
    const std::array<const char*, 7> days{"M", "T", "W", "T", "F", "S", "S"};
    // Days count from Monday as 1 to Sunday as 7, as in QDate::dayOfWeek, which `chooseFreq`
    // stores. The number is the key because the letters T and S each stand for two days.
    for (int d = 1; d <= 7; ++d)
      s.weekdays << EditorChoice{.key = QString::number(d), .label = QString::fromLatin1(days[d - 1]),
                                 .selected = rule.weekdays.contains(d)};
  }
  // One of the three ends is selected as long as the rule does not hold both a date and a count;
  // `endOn` and `endAfter` keep to that by clearing the other.
  if (rule.freq != RepeatFreq::none) {
    s.ends << EditorChoice{.key = QStringLiteral("never"), .label = QStringLiteral("Never"),
                           .selected = !rule.until && !rule.count};
    s.ends << EditorChoice{.key = QStringLiteral("until"),
                           .label = rule.until ? QStringLiteral("On ") + fmtDay(*rule.until) : QStringLiteral("On date"),
                           .selected = rule.until.has_value()};
    s.ends << EditorChoice{.key = QStringLiteral("count"),
                           .label = rule.count ? QStringLiteral("After %1 times").arg(*rule.count)
                                               : QStringLiteral("After N times"),
                           .selected = rule.count.has_value()};
  }
  return s;
}

ReminderEditorSnapshot reminderEditorSnapshot(const ReminderDraft& draft, const ReminderEditorReads& reads) {
  const Reminder& c = draft.copy;
  // The settings pointer is null by default and is dereferenced here unchecked, so the caller must
  // set it first.
  const Settings& settings = *reads.settings;
  ReminderEditorSnapshot s;
  s.heading = reads.isNew ? QStringLiteral("New reminder") : QStringLiteral("Edit reminder");
  s.canDelete = !reads.isNew;
  if (!reads.isNew) {
    s.markLabel = reads.storedDone ? QStringLiteral("Mark not done") : QStringLiteral("Mark done");
    s.markIcon = reads.storedDone ? QStringLiteral("undo") : QStringLiteral("check");
  }
  for (ItemKind k : kEditedKinds) {
    const QString icon = kindIcon(k);
    s.kinds << EditorChoice{.key = nameOf(k), .label = kindLabel(k),
                            .icon = icon.isEmpty() ? QStringLiteral("task_alt") : icon, .selected = k == c.kind};
  }
  s.kindFields = kindFields(c);

  s.hasDue = c.due.has_value();
  s.allDay = c.allDay;
  s.dueButton = c.due ? fmtDue(*c.due, settings, c.allDay) : QStringLiteral("Pick date & time");
  s.quickDues = {{.key = QStringLiteral("today6pm"), .label = QStringLiteral("Today 6pm")},
                 {.key = QStringLiteral("tomorrow9am"), .label = QStringLiteral("Tomorrow 9am")},
                 {.key = QStringLiteral("in1h"), .label = QStringLiteral("In 1 hour")}};
  // Clearing the date is offered only while there is one.
  if (c.due) s.quickDues << EditorChoice{.key = QStringLiteral("nodate"), .label = QStringLiteral("No date")};
  s.repeat = repeatSnapshot(c.repeat);

  s.customAlerts = draft.customAlerts;
  // The draft's flag decides here, not the presence of offsets; `savedReminder` goes by the same
  // flag.
  if (draft.customAlerts) {
    s.alertLine = QStringLiteral("Pick as many as you like");
    s.offsets = offsetChips(c);
  } else {
    QStringList parts;
    for (int m : kindDefaultOffsets(c.kind, settings)) parts << fmtOffset(m);
    s.alertLine = QStringLiteral("Using default: ") + parts.join(QStringLiteral(", "));
  }
  // If the copy names a profile that is not in the list, no style is selected, not even the
  // default one.
  const QString style = c.profileId.value_or(kDefaultStyle);
  s.alertStyles << EditorChoice{.key = kDefaultStyle,
                                .label = QStringLiteral("Default (") + reads.defaultProfile.name + QLatin1Char(')'),
                                .selected = style == kDefaultStyle};
  for (const AlertProfilePtr& p : reads.profiles)
    s.alertStyles << EditorChoice{.key = p->id, .label = p->name + QStringLiteral(" · ") + intensityLabel(p->intensity),
                                  .selected = style == p->id};
  s.profileLine = intensityLine(reads.effectiveProfile);

  s.priorities = priorityChips(c.priority);
  const QString shownList = shownListId(c, reads.lists);
  for (const ReminderListPtr& l : reads.lists)
    s.lists << EditorChoice{.key = l->id, .label = l->name, .selected = l->id == shownList, .color = l->color};
  s.pinned = c.pinned;
  s.swatches << EditorChoice{.key = QStringLiteral("none"), .icon = QStringLiteral("format_color_reset"),
                             .selected = !c.color};
  // The key is the colour in hex digits without a prefix. A reminder colour outside the palette
  // selects no swatch, since the no-colour one is selected only when no colour is set.
  for (Argb color : kItemPalette)
    s.swatches << EditorChoice{.key = QString::number(color, 16), .selected = c.color == color, .color = color};
  // Projects and routines show their steps among the kind's fields, and a medication gets no steps
  // section at all.
  if (!stepsAmongKindFields(c.kind) && c.kind != ItemKind::medication) s.subtasks = stepsSnapshot(c);
  return s;
}

// Fills in what the new kind needs without overwriting what is already set: a due time or a repeat
// that exists stays. Meta, steps and alert times are left alone, and switching back does not undo
// the values filled in.
void switchKind(Reminder& copy, ItemKind kind, Time now) {
  const ItemKind previous = copy.kind;
  copy.kind = kind;
  // The list follows the kind only while it is the previous kind's default or the inbox; any other
  // list is kept. The previous kind has to be read before it is overwritten above.
  if (copy.listId == ItemKindX::defaultList(previous) || copy.listId == QLatin1String("inbox"))
    copy.listId = ItemKindX::defaultList(kind);
  if (kind == ItemKind::routine) {
    if (!copy.due) copy.due = at(now.date(), 7);
    if (copy.repeat.freq == RepeatFreq::none) copy.repeat = RepeatRule{.freq = RepeatFreq::daily};
  } else if (kind != ItemKind::task && kind != ItemKind::project && !copy.due) {
    // Tasks and projects may go without a date. The other kinds start today at 9, a follow-up
    // tomorrow at 9.
    copy.due = at(kind == ItemKind::followup ? now.date().addDays(1) : now.date(), 9);
  }
}

// An unknown key changes nothing. "in1h" keeps the minutes, so 14:20 becomes 15:20, while the two
// day choices fall on the full hour.
void quickDue(Reminder& copy, const QString& key, Time now) {
  if (key == QLatin1String("today6pm")) copy.due = at(now.date(), 18);
  else if (key == QLatin1String("tomorrow9am")) copy.due = at(now.date().addDays(1), 9);
  else if (key == QLatin1String("in1h")) copy.due = now + seconds(3600);
  else if (key == QLatin1String("nodate")) copy.due.reset();
}

Time dueStart(const Reminder& copy, Time now) {
  if (copy.due) return *copy.due;
  // At 14:20 this gives 15:00, and at 14:00 also 15:00. At 23:10 the hour would be 24, so the
  // result is midnight of the next day.
  const int hour = now.timeOfDay().hour() + 1;
  return hour < 24 ? at(now.date(), hour) : at(now.date().addDays(1), 0);
}

DateBounds dueBounds(Time now) {
  const int year = now.date().year();
  return {.first = QDate(year - 5, 1, 1), .last = QDate(year + 20, 1, 1)};
}

// Seconds are dropped in both cases: a start of 15:20:37 gives 15:20:00 on the picked day.
Time pickedDue(const QDate& day, std::optional<QTime> time, Time start) {
  const QTime t = time.value_or(start.timeOfDay());
  return Time::fromLocal(day, QTime(t.hour(), t.minute()));
}

// Reads the format `setPurchaseDate` writes, so the two must change together. Missing or malformed
// text gives an invalid date, returned as none.
std::optional<QDate> purchaseDate(const Reminder& copy) {
  const QDate day = QDate::fromString(copy.meta.value(u"purchased"), QStringLiteral("yyyy-MM-dd"));
  if (!day.isValid()) return std::nullopt;
  return day;
}

DateBounds purchaseBounds(Time now) { return {.first = QDate(2000, 1, 1), .last = now.date()}; }

// Stores the day only. The due date does not follow until a warranty length is chosen again.
void setPurchaseDate(Reminder& copy, const QDate& day) {
  copy.meta.insert(QStringLiteral("purchased"), day.toString(QStringLiteral("yyyy-MM-dd")));
}

// Counts from the purchase date, or from today when there is none: bought on 10 May 2024 with 3
// years is due on 10 May 2027 at 9.
void setWarrantyLength(Reminder& copy, int years, Time now) {
  copy.due = at(purchaseDate(copy).value_or(now.date()), 9).addYears(years);
}

// Turning it on starts from the defaults of the current kind and replaces any offsets in the copy.
// These are then the reminder's own, so a later kind switch leaves them as they are.
void setCustomAlerts(ReminderDraft& draft, bool on, const Settings& settings) {
  draft.customAlerts = on;
  if (on) draft.copy.offsets = kindDefaultOffsets(draft.copy.kind, settings);
  else draft.copy.offsets.reset();
}

// Removing the last time leaves an empty list, not an absent one, so the reminder has no alerts
// instead of going back to the defaults.
void toggleOffset(Reminder& copy, int minutes) {
  QList<int> offsets = copy.offsets.value_or(QList<int>{});
  if (offsets.contains(minutes)) offsets.removeAll(minutes);
  else offsets << minutes;
  std::sort(offsets.begin(), offsets.end());
  copy.offsets = offsets;
}

// Unlike `toggleOffset`, adding a time that is already there keeps it, so typing a selected time
// does not switch it off.
void addOffset(Reminder& copy, int minutes) {
  QList<int> offsets = copy.offsets.value_or(QList<int>{});
  if (!offsets.contains(minutes)) offsets << minutes;
  std::sort(offsets.begin(), offsets.end());
  copy.offsets = offsets;
}

std::optional<int> alertMinutes(const QString& text, int unitMinutes) {
  bool ok = false;
  const qlonglong n = text.trimmed().toLongLong(&ok);
  // Bounding the number before multiplying keeps the product within 64 bits for any int unit. The
  // total is checked again below: 3 days give 4320 minutes, but 4000 days give 5760000 and are
  // refused.
  if (!ok || n < 0 || unitMinutes <= 0 || n > kMaxAlertMinutes) return std::nullopt;
  const std::int64_t total = static_cast<std::int64_t>(n) * unitMinutes;
  if (total > kMaxAlertMinutes) return std::nullopt;
  return static_cast<int>(total);
}

std::optional<QString> chosenProfile(const QString& key) {
  if (key.isEmpty() || key == kDefaultStyle) return std::nullopt;
  return key;
}

void chooseList(Reminder& copy, const QString& listId) {
  copy.listId = listId.isEmpty() ? QStringLiteral("inbox") : listId;
}

// Title and notes come from the arguments and replace those in the draft. Only the title is
// trimmed; the notes are kept exactly as given.
ReminderPtr savedReminder(const ReminderDraft& draft, const Reminder& stored, const QString& title, const QString& notes) {
  auto saved = std::make_shared<Reminder>(draft.copy);
  const QString trimmed = title.trimmed();
  saved->title = trimmed.isEmpty() ? QStringLiteral("Untitled") : trimmed;
  saved->notes = notes;
  if (!draft.customAlerts) saved->offsets.reset();
  // A snooze belongs to the old due time, so it is dropped when the due time was changed, set or
  // cleared. An unchanged due time keeps it.
  if (saved->due != stored.due) saved->snoozedUntil.reset();
  return saved;
}

// Returns false and changes nothing for blank text. The new id is what `tickStep` and `removeStep`
// later find the step by.
bool addStep(Reminder& copy, const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return false;
  copy.subtasks << SubTask{.id = newId(), .text = trimmed};
  return true;
}

// An id that matches no step changes nothing.
void tickStep(Reminder& copy, const QString& id, bool done) {
  for (SubTask& s : copy.subtasks)
    if (s.id == id) s.done = done;
}

void removeStep(Reminder& copy, const QString& id) {
  copy.subtasks.removeIf([&](const SubTask& s) { return s.id == id; });
}

void moveStep(Reminder& copy, int from, int to) {
  const int n = static_cast<int>(copy.subtasks.size());
  if (from < 0 || from >= n) return;
  to = std::clamp(to, 0, n);
  // Taking the step out shifts those after it down by one, so a later target moves too. In A B C
  // D, moving 0 to 2 inserts at 1 and gives B A C D; moving 3 to 1 needs no shift and gives A D B
  // C. A target of `from` or `from` + 1 leaves the order unchanged.
  if (to > from) --to;
  const SubTask step = copy.subtasks.takeAt(from);
  copy.subtasks.insert(to, step);
}

void chooseFreq(RepeatRule& rule, RepeatFreq freq, Time due) {
  rule.freq = freq;
  // A weekly rule starts with the weekday of the due date. Days chosen earlier survive a change to
  // another frequency and back.
  if (freq == RepeatFreq::weekly && rule.weekdays.isEmpty()) rule.weekdays = {due.date().dayOfWeek()};
}

void chooseInterval(RepeatRule& rule, std::optional<int> interval) { rule.interval = interval.value_or(1); }

// Days are kept in the order they were added, and the last one can be removed too.
void toggleWeekday(RepeatRule& rule, int day) {
  if (rule.weekdays.contains(day)) rule.weekdays.removeAll(day);
  else rule.weekdays << day;
}

void endNever(RepeatRule& rule) {
  rule.until.reset();
  rule.count.reset();
}

DateBounds untilBounds(Time due) { return {.first = due.date(), .last = QDate(due.date().year() + 20, 1, 1)}; }

// Lies within `untilBounds`, so the picker can open on it.
QDate untilFirstShown(Time due) { return due.date().addDays(30); }

// The end is set to 23:59 so that times earlier on the chosen day still fall before it.
void endOn(RepeatRule& rule, const QDate& day) {
  rule.until = Time::fromLocal(day, QTime(23, 59));
  rule.count.reset();
}

void endAfter(RepeatRule& rule, std::optional<int> count) {
  // Returns before anything is written, so a refused count also leaves an existing end date in
  // place.
  if (!count || *count <= 0) return;
  rule.count = count;
  rule.until.reset();
}

// Negative numbers and zero pass here as whole numbers; `endAfter` is what refuses them.
std::optional<int> countFrom(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}

}  // namespace mp
