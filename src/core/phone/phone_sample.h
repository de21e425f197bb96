#pragma once

#include "core/json/json.h"
#include "core/time/time.h"

#include <QByteArray>

namespace mp {

// The picture of the sample notification: a 64 × 36 RGB PNG of a soft diagonal
// gradient, stored without compression (7016 bytes). Made on first use and
// kept for the life of the process.
const QByteArray& samplePicture();

// The sample notification "Show a sample card" hands to the phone hub, as if a
// phone had sent it at `at`: a new key each time, with the sample picture.
Json phoneSampleNotice(Time at);

}  // namespace mp
