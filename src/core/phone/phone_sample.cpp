/*
 * Builds a sample notification in the form PhoneHub::receive reads, with a small colour-gradient
 * PNG generated in memory. The PNG is assembled by hand as signature, header, pixel data and end
 * chunk, with the pixels in uncompressed deflate blocks, so no image or compression library is
 * needed.
 */
#include "core/phone/phone_sample.h"

#include <array>
#include <cstdint>

namespace mp {

namespace {

constexpr int kSampleWidth = 64;
constexpr int kSampleHeight = 36;

void appendBe32(QByteArray& out, std::uint32_t value) {
  // Most significant byte first, as PNG requires: 64 becomes 00 00 00 40.
  for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((value >> shift) & 0xFF));
}

std::uint32_t sampleCrc32(const QByteArray& bytes) {
  // The table is built on the first call and reused. Each entry is the CRC state of one byte value
  // after eight shifts, so the loop below handles a byte per step.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char byte : bytes) c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t sampleAdler32(const QByteArray& bytes) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char byte : bytes) {
    // Without the cast a negative `char` would be added as a huge number. The modulus keeps both
    // sums within 16 bits, so they fit side by side in the result.
    a = (a + static_cast<std::uint8_t>(byte)) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// Length, type, data and the CRC-32 over type and data.
void appendChunk(QByteArray& out, const char* type, const QByteArray& data) {
  appendBe32(out, static_cast<std::uint32_t>(data.size()));
  // The length above counts the data alone, while the checksum covers the type as well.
  const QByteArray typed = QByteArray(type) + data;
  out.append(typed);
  appendBe32(out, sampleCrc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks.
QByteArray storedZlib(const QByteArray& raw) {
  QByteArray out("\x78\x01", 2);
  qsizetype at = 0;
  // The body runs at least once, so empty input still gets the final block a deflate stream must
  // have.
  do {
    // A stored block has a 16-bit length field. The sample's 36 rows of 193 bytes make 6948 bytes,
    // which fit in one block marked as last.
    const qsizetype length = std::min<qsizetype>(raw.size() - at, 65535);
    const bool last = at + length == raw.size();
    out.append(static_cast<char>(last ? 1 : 0));
    const auto len = static_cast<std::uint16_t>(length);
    const auto nlen = static_cast<std::uint16_t>(~len);
    // The length and its complement go low byte first: 6948 is 0x1B24, written 24 1B DB E4.
    for (const std::uint16_t v : {len, nlen}) {
      out.append(static_cast<char>(v & 0xFF));
      out.append(static_cast<char>(v >> 8));
    }
    out.append(raw.mid(at, length));
    at += length;
  } while (at < raw.size());
  appendBe32(out, sampleAdler32(raw));
  return out;
}

QByteArray makeSamplePng() {
  QByteArray raw;
  raw.reserve(kSampleHeight * (1 + 3 * kSampleWidth));
  for (int y = 0; y < kSampleHeight; ++y) {
    raw.append('\0');  // no filter
    for (int x = 0; x < kSampleWidth; ++x) {
      // The largest values are 156, 145 and 168, so no channel wraps past 255.
      raw.append(static_cast<char>(2 * x + 30));
      raw.append(static_cast<char>(3 * y + 40));
      raw.append(static_cast<char>(x + y + 70));
    }
  }
  QByteArray header;
  appendBe32(header, kSampleWidth);
  appendBe32(header, kSampleHeight);
  // The explicit length is needed because the bytes contain zeros.
  header.append("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, deflate, no interlace
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", storedZlib(raw));
  appendChunk(png, "IEND", {});
  return png;
}

}  // namespace

const QByteArray& samplePicture() {
  static const QByteArray png = makeSamplePng();
  return png;
}

Json phoneSampleNotice(Time at) {
  const std::int64_t ms = at.ms();
  Json data = Json::object();
  // The time is part of the key, so samples from different milliseconds become separate items,
  // while a repeat within one updates the first.
  data["key"] = "mp-sample-" + std::to_string(ms);
  data["app"] = "com.oceanwing.battery.cam";
  data["appName"] = "eufy Security";
  data["title"] = "Front Door";
  data["text"] = "Someone is at your front door.";
  data["posted"] = ms;
  data["image"] = samplePicture().toBase64().toStdString();
  data["imageKind"] = "picture";
  return data;
}

}  // namespace mp
