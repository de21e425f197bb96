#pragma once

#include <QByteArray>

#include <cstdint>
#include <span>

namespace mp {

// The 16-bit value written for a sample: clamped to −1…1, scaled by 32000
// (headroom below full scale) and rounded half away from zero.
std::int16_t pcm16FromSample(double x);

// A mono 16-bit PCM WAV file (the standard 44-byte header, little-endian).
QByteArray encodeWav(std::span<const double> samples, int sampleRate);

}  // namespace mp
