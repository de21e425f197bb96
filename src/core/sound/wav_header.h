#pragma once

#include <cstdint>

namespace mp {

// Size of the standard header of a mono 16-bit PCM WAV file.
inline constexpr int kWavHeaderSize = 44;

// Writes that header (little-endian) for `sampleCount` samples at `sampleRate`
// into the first kWavHeaderSize bytes of `out`.
void writeWavHeader(char* out, std::uint32_t sampleCount, int sampleRate);

}  // namespace mp
