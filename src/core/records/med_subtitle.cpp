/*
 * Looks up two meta keys in a fixed order, dose before how, and keeps each non-blank text
 * untrimmed.
 */
#include "core/records/med_subtitle.h"

#include <QStringList>

namespace mp {

QString medSubtitle(const Reminder& reminder) {
  QStringList parts;
  for (const auto* key : {u"dose", u"how"}) {
    const QString value = reminder.meta.value(QStringView(key));
    if (!value.trimmed().isEmpty()) parts.append(value);
  }
  return parts.join(QStringLiteral(" · "));
}

}  // namespace mp
