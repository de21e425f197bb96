#pragma once

#include <QByteArray>

#include <span>

namespace mp {

// Synthesised samples (−1…1) as a mono 16-bit WAV file: scaled by 32767 and
// rounded, the last 10 ms (all samples when there are fewer) faded out so the
// clip ends without a click.
QByteArray wavFromFloat(std::span<const float> samples, int sampleRate);

}  // namespace mp
