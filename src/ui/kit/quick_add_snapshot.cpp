/*
 * Turns typed text into a parsed reminder, and that reminder into the pills that describe it, with
 * no state kept between the two steps.
 */
#include "ui/kit/quick_add_snapshot.h"

#include "core/enum_names.h"
#include "core/format/date_time_format.h"
#include "core/quickadd/quick_parse.h"
#include "ui/kit/reminder_tile_snapshot.h"

namespace mp {

namespace {

QString name(Priority p) {
  const std::string_view n = enumName(p);
  return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

}  // namespace

std::optional<Reminder> quickAddPreview(const QString& text) {
  // Whitespace alone counts as blank; other text reaches the parser untrimmed.
  if (text.trimmed().isEmpty()) return std::nullopt;
  return quickParse(text);
}

QList<QuickAddPill> quickAddPills(const std::optional<Reminder>& preview, const Settings& settings) {
  QList<QuickAddPill> pills;
  if (!preview) return pills;
  if (preview->due)
    pills << QuickAddPill{QStringLiteral("due"), QStringLiteral("schedule"), fmtDue(*preview->due, settings),
                          std::nullopt};
  // Due goes in before priority, and a priority of none adds nothing, so the list holds zero to
  // two pills.
  if (preview->priority != Priority::none)
    pills << QuickAddPill{QStringLiteral("priority"), QStringLiteral("flag"), name(preview->priority),
                          priorityColor(preview->priority)};
  return pills;
}

}  // namespace mp
