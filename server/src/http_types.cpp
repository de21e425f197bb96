/*
 * Text helpers for requests and pages: they decode percent-encoded pairs, escape text for HTML,
 * and repair and shorten UTF-8. parsePairs cuts the raw text at its separators before it calls
 * percentDecode, so an encoded "&" or "=" stays part of a name or value. utf8Prefix shortens what
 * validUtf8 has repaired, and validUtf8 relies on sequenceLength to tell where a character ends.
 * No state is shared between calls.
 */
#include "http_types.h"

namespace mps {

std::string percentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // "%41" gives 4 * 16 + 1 = 65, "A". A "%" without two hex digits after it is kept as it
    // stands, so "100%" comes out unchanged.
    if (c == '+' && plusIsSpace) out += ' ';
    else if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else out += c;
  }
  return out;
}

std::map<std::string, std::string> parsePairs(std::string_view text, bool plusIsSpace) {
  std::map<std::string, std::string> pairs;
  while (!text.empty()) {
    auto amp = text.find('&');
    std::string_view part = text.substr(0, amp);
    // The npos test matters: npos + 1 wraps to 0, and the last pair would be read forever.
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (part.empty()) continue;
    auto eq = part.find('=');
    std::string name = percentDecode(part.substr(0, eq), plusIsSpace);
    std::string value = eq == std::string_view::npos ? std::string() : percentDecode(part.substr(eq + 1), plusIsSpace);
    pairs.emplace(std::move(name), std::move(value));
  }
  return pairs;
}

std::string htmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t sequenceLength(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  // No overlong forms, surrogates or code points past U+10FFFF.
  if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F) || (lead == 0xF0 && byte(1) < 0x90) ||
      (lead == 0xF4 && byte(1) > 0x8F))
    return 0;
  return length;
}

}  // namespace

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::size_t n = sequenceLength(text);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a good character right after a broken one survives: E2 41
      // gives U+FFFD and "A".
      n = 1;
    } else {
      out.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return out;
}

std::string utf8Prefix(std::string_view text, std::size_t max) {
  // Repaired before measuring, since a replaced byte grows to three.
  std::string whole = validUtf8(text);
  if (whole.size() <= max) return whole;
  // whole[cut] is the first byte left out; if it continues a character, the cut moves back to that
  // character's start.
  std::size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(whole[cut]) & 0xC0) == 0x80) --cut;
  whole.resize(cut);
  return whole;
}

}  // namespace mps
