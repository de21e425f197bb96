#pragma once

#include "core/ids.h"
#include "core/json/json.h"
#include "core/records/argb.h"
#include "core/records/item_kind.h"
#include "core/records/meta_map.h"
#include "core/records/priority.h"
#include "core/records/repeat_rule.h"
#include "core/records/sub_task.h"
#include "core/time/clock.h"
#include "core/time/time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace mp {

// One item of the planner: a to-do, project, routine, medication dose,
// warranty, follow-up, bill or renewal. Build one with designated fields:
//   Reminder{.title = u"Pay rent"_s, .due = t, .kind = ItemKind::bill}
// Fields left out take the defaults below (a new id, created and updated now).
struct Reminder {
  QString id = newId();
  QString title;
  QString notes;
  // None = undated.
  std::optional<Time> due;
  // `due` names a day, not a moment.
  bool allDay = false;
  QString listId = QStringLiteral("inbox");
  Priority priority = Priority::none;
  // Own colour; none = the list's colour.
  std::optional<Argb> color;
  QStringList tags;
  // The steps of a project or routine.
  QList<SubTask> subtasks;
  RepeatRule repeat;
  // Alert offsets in minutes before `due`; none = the default for the kind.
  std::optional<QList<int>> offsets;
  // Alert profile; none = the default profile.
  std::optional<QString> profileId;
  bool done = false;
  std::optional<Time> completedAt;
  Time createdAt = now();
  // Stamped by touch().
  Time updatedAt = createdAt;
  // Shown with a snooze symbol while in the future.
  std::optional<Time> snoozedUntil;
  bool pinned = false;
  // In the bin.
  bool deleted = false;
  // How many occurrences of a repeating reminder have passed.
  int occurrence = 0;
  ItemKind kind = ItemKind::task;
  // Kind-specific editor fields, all texts.
  MetaMap meta;

  void touch() { updatedAt = now(); }
  // Not when done, undated or all-day; otherwise whether due lies strictly before now.
  bool isOverdue() const;
  // Projects, routines and medications are listed in their own sections.
  bool hasOwnSection() const { return ItemKindX::hasOwnSection(kind); }

  // Throws JsonFormatError on a value of the wrong JSON type; unknown keys are ignored.
  static Reminder fromJson(const Json& json);
  // The same reminder read straight from the text of one stored element, for
  // the common shape (see scanNestedPlainObject; its steps have ids, its
  // meta only texts); nullopt leaves the text to fromJson, which then decides.
  static std::optional<Reminder> fromPlainText(std::string_view text);
  // Every field in order, none as null; "meta" only when not empty.
  // Lists the stored fields in order, for both the JSON tree and its compact text.
  template <class Fields>
  void writeFields(Fields& fields) const;
  Json toJson() const;

  bool operator==(const Reminder&) const = default;
};

}  // namespace mp
