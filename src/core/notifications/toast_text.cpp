/*
 * Derives from an alert and the snooze presets what a toast needs: a repeatable id, a body line
 * and two snooze lengths.
 */
#include "core/notifications/toast_text.h"

namespace mp {

quint32 toastId(const QString& alertKey) {
  quint32 hash = 2166136261u;
  for (const char byte : alertKey.toUtf8()) {
    hash ^= quint8(byte);
    hash *= 16777619u;
  }
  // Dropping the top bit keeps the id non-negative in a signed 32-bit integer.
  return hash & 0x7fffffffu;
}

QString toastBody(const PlannedAlert& alert) {
  const int offset = alert.offsetMinutes;
  QString body;
  if (offset == 0)
    body = QStringLiteral("Now");
  else if (offset < 60)
    body = QStringLiteral("In %1 min").arg(offset);
  else if (offset % 60 == 0)
    body = QStringLiteral("In %1 h").arg(offset / 60);
  else
    body = QStringLiteral("In %1 h").arg(offset / 60.0, 0, 'f', 1);
  if (!alert.subtitle.isEmpty()) body += QString::fromUtf8(" \xC2\xB7 ") + alert.subtitle;
  return body;
}

// The second choice is the first preset that is both longer than the first one and at least 30:
// {5, 10, 45} gives 5 and 45. Without such a preset, {10} gives 10 and 60, and {90} gives 90 and
// 180.
std::array<std::int64_t, 2> snoozeChoices(const std::vector<std::int64_t>& presets) {
  const std::int64_t first = presets.empty() ? 10 : presets.front();
  for (const std::int64_t p : presets) {
    if (p > first && p >= 30) return {first, p};
  }
  return {first, first >= 60 ? first * 2 : 60};
}

}  // namespace mp
