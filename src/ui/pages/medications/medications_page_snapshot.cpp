/*
 * Turns the medications and history in the state into plain data for the page. Reminders are
 * gathered into one entry per group, in order of first appearance, and the newest entry point for
 * text is medCardText(), which words a single group.
 */
#include "ui/pages/medications/medications_page_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/records/history_entry.h"
#include "core/records/med_plan.h"
#include "core/reminders/med_group.h"
#include "core/state/app_state.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace mp {

MedCardSnapshot medCardText(const MedGroupSnapshot& group, const Settings& settings) {
  // `first` must be set; it supplies the title and details for the whole group, while `next` may
  // come from another member.
  const Reminder& first = *group.first;
  const std::optional<Time>& next = group.next;
  MedCardSnapshot card{.group = group.group, .title = first.title};
  const QString dose = first.meta.value(u"dose");
  if (!dose.isEmpty()) card.title += QStringLiteral(" · ") + dose;
  QStringList pieces;
  if (const std::optional<MedPlan> plan = planOf(first)) pieces << plan->describe(settings);
  const QString how = first.meta.value(u"how");
  if (!how.isEmpty()) pieces << how;
  bool ok = false;
  // Missing or non-numeric text adds no piece, but a count of 0 does and shows as "0 left".
  const qint64 left = first.meta.value(u"left").toLongLong(&ok, 10);
  if (ok) pieces << QString::number(left) + QStringLiteral(" left");
  if (next) pieces << QStringLiteral("next ") + fmtDue(*next, settings);
  card.detail = pieces.join(QStringLiteral(" · "));
  return card;
}

MedicationsPageSnapshot medicationsPageSnapshot(const AppState& state, int windowWidth) {
  MedicationsPageSnapshot s;
  s.iconAdd = windowWidth < 480;
  const Settings& settings = state.settings();

  // Maps a group id to its index in `cards`: ids A, B, A give two cards, and the third reminder
  // finds index 0.
  QHash<QString, qsizetype> slot;
  for (const ReminderPtr& r : state.medications()) {
    QString id = medGroupId(*r);
    qsizetype at = slot.value(id, -1);
    if (at < 0) {
      at = s.cards.size();
      // Must precede the append, which moves `id` away.
      slot.insert(id, at);
      s.cards.append({.group = std::move(id), .first = r});
    }
    MedGroupSnapshot& g = s.cards[at];
    // Keeps the earliest due time; members without one are passed over.
    if (r->due && (!g.next || *r->due < *g.next)) g.next = r->due;
  }
  s.empty = s.cards.isEmpty();
  if (s.empty) return s;

  const QString taken = QStringLiteral("taken"), skipped = QStringLiteral("skipped");
  for (const HistoryEntryPtr& e : state.history()) {
    if (e->kind != taken && e->kind != skipped) continue;
    s.recent.append({.taken = e->kind == taken,
                     .text = HistoryKinds::verb(e->kind) + QStringLiteral(": ") + e->title,
                     .when = fmtDay(e->at) + QStringLiteral(", ") + fmtTime(e->at, settings)});
    // Counted after the filter, so other kinds of entry use up no places.
    if (s.recent.size() == kRecentDoses) break;
  }
  return s;
}

}  // namespace mp
