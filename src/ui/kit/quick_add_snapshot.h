#pragma once

#include "core/records/reminder.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

struct Settings;

// One preview pill under the quick-add field; no colour means the primary one.
struct QuickAddPill {
  QString key;  // "due" or "priority"
  QString icon;
  QString text;
  std::optional<Argb> color;
  bool operator==(const QuickAddPill&) const = default;
};

// The reminder a typed line makes; none while the line is blank.
std::optional<Reminder> quickAddPreview(const QString& text);
// The due and priority pills of a preview; empty when it has neither.
QList<QuickAddPill> quickAddPills(const std::optional<Reminder>& preview, const Settings& settings);

}  // namespace mp
