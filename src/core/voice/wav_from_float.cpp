/*
 * Converts float samples to a complete WAV file in memory, writing the header first and then one
 * 16-bit sample at a time behind it.
 */
#include "core/voice/wav_from_float.h"

#include "core/sound/wav_header.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mp {

QByteArray wavFromFloat(std::span<const float> samples, int sampleRate) {
  const auto n = static_cast<qsizetype>(samples.size());
  QByteArray out(kWavHeaderSize + 2 * n, Qt::Uninitialized);
  writeWavHeader(out.data(), static_cast<std::uint32_t>(n), sampleRate);

  const qsizetype fade = std::min<qsizetype>(n, std::max(sampleRate, 0) / 100);
  char* at = out.data() + kWavHeaderSize;
  for (qsizetype i = 0; i < n; ++i) {
    double x = samples[i];
    // NaN would pass through the clamp, and lround has no defined result for it.
    if (std::isnan(x)) x = 0;
    // At 24000 Hz the fade is 240 samples, scaled from 240/240 down to 1/240; a fade of 0 never
    // gets here, so nothing divides by zero.
    if (i >= n - fade) x *= static_cast<double>(n - i) / static_cast<double>(fade);
    x = std::clamp(x, -1.0, 1.0);
    qToLittleEndian(static_cast<std::int16_t>(std::lround(x * 32767.0)), at);
    at += 2;
  }
  return out;
}

}  // namespace mp
