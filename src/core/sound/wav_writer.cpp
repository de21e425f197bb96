/*
 * Converts samples to 16-bit values and places them behind a WAV header in one buffer.
 */
#include "core/sound/wav_writer.h"

#include "core/sound/wav_header.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace mp {

std::int16_t pcm16FromSample(double x) {
  // Clamping would let NaN through, and rounding it gives no defined value.
  if (std::isnan(x)) return 0;
  return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32000.0));
}

QByteArray encodeWav(std::span<const double> samples, int sampleRate) {
  const auto count = static_cast<std::uint32_t>(samples.size());
  // Left uninitialised because the header and the loop together write every byte.
  QByteArray out(kWavHeaderSize + 2 * static_cast<qsizetype>(count), Qt::Uninitialized);
  writeWavHeader(out.data(), count, sampleRate);
  char* sample = out.data() + kWavHeaderSize;
  for (double x : samples) {
    qToLittleEndian(pcm16FromSample(x), sample);
    sample += 2;
  }
  return out;
}

}  // namespace mp
