#include "core/sound/wav_writer.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mp {
namespace {

constexpr int kHeaderSize = 44;

void put16(char* at, std::uint16_t v) { qToLittleEndian(v, at); }
void put32(char* at, std::uint32_t v) { qToLittleEndian(v, at); }

}  // namespace

std::int16_t pcm16FromSample(double x) {
  if (std::isnan(x)) return 0;
  return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32000.0));
}

QByteArray encodeWav(std::span<const double> samples, int sampleRate) {
  constexpr std::uint16_t channels = 1;
  constexpr std::uint16_t bytesPerFrame = 2 * channels;
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * bytesPerFrame);

  QByteArray out(kHeaderSize + static_cast<qsizetype>(dataSize), Qt::Uninitialized);
  char* p = out.data();
  std::memcpy(p, "RIFF", 4);
  put32(p + 4, 36 + dataSize);
  std::memcpy(p + 8, "WAVEfmt ", 8);
  put32(p + 16, 16);  // format chunk size
  put16(p + 20, 1);   // PCM
  put16(p + 22, channels);
  put32(p + 24, static_cast<std::uint32_t>(sampleRate));
  put32(p + 28, static_cast<std::uint32_t>(sampleRate) * bytesPerFrame);
  put16(p + 32, bytesPerFrame);
  put16(p + 34, 16);  // bits per sample
  std::memcpy(p + 36, "data", 4);
  put32(p + 40, dataSize);

  char* sample = p + kHeaderSize;
  for (double x : samples) {
    qToLittleEndian(pcm16FromSample(x), sample);
    sample += 2;
  }
  return out;
}

}  // namespace mp
