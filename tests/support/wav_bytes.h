#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

namespace mp::test {

// Little-endian fields of a WAV file, read by byte offset.
inline std::uint16_t wavU16(const QByteArray& wav, int offset) {
  return qFromLittleEndian<std::uint16_t>(wav.constData() + offset);
}
inline std::uint32_t wavU32(const QByteArray& wav, int offset) {
  return qFromLittleEndian<std::uint32_t>(wav.constData() + offset);
}
// Sample i of a 16-bit mono file with the standard 44-byte header.
inline std::int16_t wavSample(const QByteArray& wav, int i) {
  return qFromLittleEndian<std::int16_t>(wav.constData() + 44 + 2 * i);
}
inline int wavSampleCount(const QByteArray& wav) { return (wav.size() - 44) / 2; }

}  // namespace mp::test
