/*
 * Fills a WAV header field by field at fixed byte offsets, storing numbers as little-endian
 * whatever the byte order of the machine.
 */
#include "core/sound/wav_header.h"

#include <QtEndian>

#include <cstring>

namespace mp {
namespace {

void put16(char* at, std::uint16_t v) { qToLittleEndian(v, at); }
void put32(char* at, std::uint32_t v) { qToLittleEndian(v, at); }

}  // namespace

void writeWavHeader(char* p, std::uint32_t sampleCount, int sampleRate) {
  constexpr std::uint16_t channels = 1;
  constexpr std::uint16_t bytesPerFrame = 2 * channels;
  const std::uint32_t dataSize = sampleCount * bytesPerFrame;
  std::memcpy(p, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 − 8 = 36, plus the samples.
  put32(p + 4, 36 + dataSize);
  std::memcpy(p + 8, "WAVEfmt ", 8);
  put32(p + 16, 16);  // format chunk size
  put16(p + 20, 1);   // PCM
  put16(p + 22, channels);
  put32(p + 24, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second: 22050 samples of 2 bytes make 44100.
  put32(p + 28, static_cast<std::uint32_t>(sampleRate) * bytesPerFrame);
  put16(p + 32, bytesPerFrame);
  put16(p + 34, 16);  // bits per sample
  std::memcpy(p + 36, "data", 4);
  put32(p + 40, dataSize);
}

}  // namespace mp
