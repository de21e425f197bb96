#pragma once

#include "core/alerts/active_alert.h"
#include "core/calendar/upcoming_item.h"
#include "core/records/event_occurrence.h"
#include "core/records/record_ptrs.h"
#include "core/time/time.h"
#include "ui/add_menu/add_kind.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace mp {

class AppState;
class EmailService;
class PhoneHub;
struct Settings;

// What the card keeps between builds that changes what it shows.
struct WidgetViewState {
  // The item shown as an in-place editor: a reminder's id, "ev:" + an event's
  // id or "note:" + a note's id.
  std::optional<QString> editingId;
  // The kind of the open add panel (todo or note); none while it is closed.
  std::optional<AddKind> addKind;
};

// What the card reads beyond the state.
struct WidgetSurroundings {
  // The shell's interactive flag (an overlay that is not interactive lets clicks through).
  bool interactive = true;
  const EmailService* email = nullptr;
  const PhoneHub* phone = nullptr;
};

enum class WidgetRowKind { reminder, project, event, upcoming, note, routine };

// One row of a section: exactly the handle its kind names is set (an
// upcoming reminder's row also holds the reminder). Small, as a long day has
// thousands of them.
struct WidgetRow {
  WidgetRowKind kind = WidgetRowKind::reminder;
  // Unique within its section; the view keeps the row's widget by it.
  QString key;
  ReminderPtr reminder;
  std::shared_ptr<const EventOccurrence> occurrence;
  std::shared_ptr<const UpcomingItem> upcoming;
  NotePtr note;
  // Day lists: where the entry sorts and whether it is all-day.
  Time sortAt;
  bool allDay = false;
  // Shown as the item's in-place editor (the first row of the edited item only).
  bool editing = false;
};

// The agenda's sections, in the card's order.
enum class WidgetSectionKind {
  projects, medications, routines, overdue, day, todo, shopping, upcoming, notes, mail, phone
};

struct WidgetSection {
  WidgetSectionKind kind = WidgetSectionKind::day;
  // Stable across builds: "projects", "overdue", "day-0", "day-1" …
  QString key;
  // The section label; empty for none.
  QString title;
  std::optional<Argb> color;
  // The muted number at the label's end.
  std::optional<qsizetype> count;
  // The rows shown, already cut to the section's limit.
  QList<WidgetRow> rows;
  // How many rows the section shows at most (0: no limit).
  qsizetype limit = 0;
  // Overdue: every overdue reminder, for the move-all button. Today: the open
  // one-off reminders "Rest to tomorrow" moves (empty: no button).
  QList<ReminderPtr> movable;
  bool moveAll = false;
  bool restToTomorrow = false;
  // "Nothing planned" under an empty day when several days show.
  bool nothingPlanned = false;
  // "+1 more to-dos" and the main-window request it makes.
  QString more;
  QString moreRequest;
  // False for a section whose rows this build does not draw yet: it keeps its
  // place and shows nothing.
  bool drawn = true;
};

struct WidgetAlerts {
  // The newest active alert; null when none is up.
  ActiveAlertPtr first;
  qsizetype count = 0;
  // From two alerts: the dismiss-all row and "+1 more alert".
  bool dismissAll = false;
  QString more;
};

struct WidgetSnapshot {
  Time now;
  double fontScale = 1;
  // 1, 3 or 7.
  int days = 1;
  bool powerCountdown = false;
  WidgetAlerts alerts;
  // The sections that show, in order.
  std::vector<WidgetSection> sections;
  // No drawn section shows: "All clear" takes the agenda's place.
  bool allClear = false;
  // "Click-through · Ctrl+Alt+B to interact".
  bool clickThrough = false;

  const WidgetSection* section(const QString& key) const;
};

// The rows near each other in the lists and their limits.
inline constexpr qsizetype kWidgetProjects = 4;
inline constexpr qsizetype kWidgetOverdue = 5;
inline constexpr qsizetype kWidgetTodos = 6;
inline constexpr qsizetype kWidgetShopping = 5;
inline constexpr qsizetype kWidgetUpcoming = 4;
inline constexpr int kWidgetUpcomingDays = 30;
inline constexpr qsizetype kWidgetNotes = 3;

// 1 for "today" (and anything unknown), 3 for "3days", 7 for "week".
int widgetDays(const Settings& settings);
// "+1 more alert", "+2 more alerts"; empty under two alerts.
QString moreAlertsText(qsizetype activeAlerts);

// The card as it reads at `now`: every section computed and counted afresh,
// then cut to its limit. Day windows are calendar days from local midnight.
WidgetSnapshot widgetSnapshot(const AppState& state, const WidgetViewState& view, const WidgetSurroundings& around,
                              Time now);

}  // namespace mp
