/*
 * Maps an alert strength to its fixed English label and to a sentence on what it does.
 */
#include "core/format/intensity_text.h"

namespace mp {

QString intensityLabel(AlertIntensity intensity) {
  // Without a default case, a compiler that warns about unhandled enum values can point out a
  // strength added without a label.
  switch (intensity) {
    case AlertIntensity::silent: return QStringLiteral("Silent");
    case AlertIntensity::gentle: return QStringLiteral("Gentle");
    case AlertIntensity::standard: return QStringLiteral("Standard");
    case AlertIntensity::loud: return QStringLiteral("Loud");
    case AlertIntensity::violent: return QStringLiteral("Violent");
  }
  // Reached only by a value outside the listed strengths, which gets a null QString.
  return {};
}

QString intensityDescription(AlertIntensity intensity) {
  switch (intensity) {
    case AlertIntensity::silent: return QStringLiteral("Shows on the widget only. No sound.");
    case AlertIntensity::gentle: return QStringLiteral("Soft chime, quiet banner.");
    case AlertIntensity::standard: return QStringLiteral("Normal sound and banner.");
    case AlertIntensity::loud: return QStringLiteral("Loud repeating sound until you respond.");
    case AlertIntensity::violent: return QStringLiteral("Alarm takeover: max volume, escalating, flashing, keeps nagging.");
  }
  return {};
}

}  // namespace mp
