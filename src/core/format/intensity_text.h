#pragma once

#include "core/records/alert_intensity.h"

#include <QString>

namespace mp {

// "Silent", "Gentle", "Standard", "Loud", "Violent".
QString intensityLabel(AlertIntensity intensity);
// What an alert of this strength does, in one sentence ("Soft chime, quiet banner.").
QString intensityDescription(AlertIntensity intensity);

}  // namespace mp
