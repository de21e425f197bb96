/*
 * Turns an active alert into the plain values its card is drawn from. alertCardSnapshot() settles
 * what does not depend on the pulse, with alertDueLine() supplying the header text, and
 * alertFlash() then works out the colours for one pulse value from that snapshot alone.
 * snoozeChoices() picks the minutes on offer and snoozeLabel() words them. Nothing is kept between
 * calls, but the due texts depend on the clock, so a snapshot ages.
 */
#include "ui/kit/alert_card_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/settings/settings.h"
#include "core/time/clock.h"
#include "ui/kit/state_reads.h"
#include "ui/theme/theme.h"

namespace mp {

namespace {

bool startsWith(const QString& s, const char* prefix) { return s.startsWith(QLatin1String(prefix)); }

}  // namespace

QList<std::int64_t> snoozeChoices(const std::vector<std::int64_t>& presets, AlertKind kind) {
  QList<std::int64_t> out;
  auto add = [&out](std::int64_t m) {
    if (m > 0 && !out.contains(m)) out << m;
  };
  // Presets go in first, so they keep their place: 10, 0, 10, 1440 for a reminder gives 10, 1440,
  // 2880, 10080.
  for (std::int64_t m : presets) add(m);
  if (kind == AlertKind::reminder)
    for (std::int64_t m : {1440, 2880, 10080}) add(m);
  return out;
}

QString snoozeLabel(std::int64_t m) {
  if (m < 60) return QString::number(m) + QStringLiteral(" minutes");
  if (m < 1440) return QString::number(m / 60) + (m >= 120 ? QStringLiteral(" hours") : QStringLiteral(" hour"));
  if (m == 1440) return QStringLiteral("Tomorrow");
  // Has to come before the general case, which would word it as "7 days".
  if (m == 10080) return QStringLiteral("Next week");
  return QString::number(m / 1440) + QStringLiteral(" days");
}

QString alertDueLine(const PlannedAlert& a, const Settings& settings) {
  if (!a.due) return {};
  if (a.offsetMinutes != 0) {
    QString rel = fmtRelative(*a.due);
    if (const qsizetype at = rel.indexOf(QLatin1String("in ")); at >= 0) rel.replace(at, 3, QStringLiteral("In "));
    return rel + QStringLiteral(" · ") + fmtTime(*a.due, settings);
  }
  // Two minutes of grace: 90 seconds late still reads "Due now", 121 seconds late reads "Was due".
  if (now() - *a.due > seconds(120)) return QStringLiteral("Was due ") + fmtRelative(*a.due);
  return QStringLiteral("Due now · ") + fmtTime(*a.due, settings);
}

AlertCardSnapshot alertCardSnapshot(const ActiveAlert& active, const AppState& state, const Theme& theme, bool large) {
  const PlannedAlert& a = active.alert;
  const AlertIntensity intensity = active.profile.intensity;
  AlertCardSnapshot s;
  s.violent = intensity == AlertIntensity::violent;
  s.accent = s.violent ? 0xFFFF5C6C : intensity == AlertIntensity::loud ? 0xFFFFB547 : theme.colors.primary;
  s.info = a.kind == AlertKind::briefing && (startsWith(a.refId, "phone") || startsWith(a.refId, "mail"));
  switch (a.kind) {
    case AlertKind::briefing: s.kindIcon = QStringLiteral("wb_sunny"); break;
    case AlertKind::event: s.kindIcon = QStringLiteral("event"); break;
    case AlertKind::reminder:
      s.kindIcon = s.violent ? QStringLiteral("alarm") : QStringLiteral("notifications_active");
      break;
  }
  const QString due = alertDueLine(a, reads::settings(state));
  // The first match wins, so a missed alert shows no due time even when it has one.
  if (active.missed)
    s.header = QStringLiteral("Missed while away");
  else if (!due.isEmpty())
    s.header = due;
  else if (a.kind != AlertKind::briefing)
    s.header = QStringLiteral("Reminder");
  else if (startsWith(a.refId, "phone"))
    s.header = QStringLiteral("From your phone");
  else if (startsWith(a.refId, "mail"))
    s.header = QStringLiteral("New email");
  else
    s.header = QStringLiteral("Heads-up");
  // The first showing counts too: two nags read "×3".
  if (active.nags >= 1) s.nagCount = QStringLiteral("×") + QString::number(active.nags + 1);
  s.inGame = active.inGame;
  s.title = a.title;
  s.subtitle = a.subtitle;
  s.titleLines = large ? 6 : 4;
  s.subtitleLines = large ? 4 : s.info ? 3 : 1;
  // The line break keeps the end of the title from running into the start of the subtitle.
  if (s.info) s.codesText = a.title + QLatin1Char('\n') + a.subtitle;
  if (a.kind == AlertKind::event) {
    s.doneLabel = QStringLiteral("Got it");
  } else if (a.kind == AlertKind::reminder) {
    // The lookup can come back null; the label is then the general one.
    const ReminderPtr r = reads::reminderById(state, a.refId);
    s.doneLabel = r && r->kind == ItemKind::medication ? QStringLiteral("Taken") : QStringLiteral("Done");
  }
  s.doneText = s.violent ? 0xFFFFFFFF : 0xFF000000;
  s.flashes = !active.missed && (s.violent || intensity == AlertIntensity::loud);
  // A zero surfaceHigh counts as not set.
  s.surface = theme.colors.surfaceHigh ? theme.colors.surfaceHigh : theme.colors.surface;
  return s;
}

// At p = 1 a loud card blends 0.35 × 0.4 = 0.14 towards the accent and a violent one the full
// 0.35. The border goes from half to full opacity for both. A card that does not flash ignores p.
AlertFlash alertFlash(const AlertCardSnapshot& card, double p) {
  // The accent at 35 % over the surface, reached at the full fraction.
  const double toward = card.flashes ? (card.violent ? p : 0.4 * p) : 0;
  const double pulse = card.flashes ? p : 0;
  return {.background = mix(card.surface, card.accent, 0.35 * toward),
          .border = withOpacity(card.accent, 0.5 + 0.5 * pulse),
          .borderWidth = card.violent ? 2.5 : 1.5};
}

}  // namespace mp
