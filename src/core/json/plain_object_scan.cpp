/*
 * Recognises a simple subset of JSON that can be read in place, without decoding. The value
 * readers return the position just past the value, or null when it is not plain; plainTextEnd
 * returns the closing quote itself. readNestedValue walks arrays and objects by calling itself and
 * passes everything else to readValue. Texts and containers come back as views into the input, so
 * that buffer must outlive the PlainValue.
 */
#include "core/json/plain_object_scan.h"

#include <cstring>

namespace mp::plain_scan {

namespace {

bool plainScanContinuation(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return c >= low && c <= high;
}

// The length of the well-formed UTF-8 sequence at `p` whose lead byte is at
// least 0x80, as the parser's own table has it; 0 when it is not one.
int plainScanSequence(const unsigned char* p, const unsigned char* last) {
  const unsigned char lead = *p;
  const auto have = last - p;
  // Checks the n bytes after the lead, the first against low and high and the others against the
  // full 80 to BF range. The remaining length is tested first, so a sequence cut off at the end is
  // not read past last.
  const auto tail = [&](int n, unsigned char low, unsigned char high) {
    if (have < n + 1 || !plainScanContinuation(p[1], low, high)) return 0;
    for (int i = 2; i <= n; ++i)
      if (!plainScanContinuation(p[i])) return 0;
    return n + 1;
  };
  if (lead >= 0xC2 && lead <= 0xDF) return tail(1, 0x80, 0xBF);
  // From here on, a narrowed second byte keeps out overlong forms after E0 and F0, surrogates
  // after ED, and code points above 10FFFF after F4.
  if (lead == 0xE0) return tail(2, 0xA0, 0xBF);
  if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) return tail(2, 0x80, 0xBF);
  if (lead == 0xED) return tail(2, 0x80, 0x9F);
  if (lead == 0xF0) return tail(3, 0x90, 0xBF);
  if (lead >= 0xF1 && lead <= 0xF3) return tail(3, 0x80, 0xBF);
  if (lead == 0xF4) return tail(3, 0x80, 0x8F);
  return 0;
}

bool plainScanDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* skipSpace(const char* p, const char* last) {
  while (p != last && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
  return p;
}

const char* plainTextEnd(const char* p, const char* last) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  const auto* end = reinterpret_cast<const unsigned char*>(last);
  while (u != end) {
    const unsigned char c = *u;
    if (c == '"') return reinterpret_cast<const char*>(u);
    if (c == '\\' || c < 0x20) return nullptr;
    if (c < 0x80) {
      ++u;
      continue;
    }
    const int n = plainScanSequence(u, end);
    if (n == 0) return nullptr;
    u += n;
  }
  return nullptr;
}

const char* readValue(const char* p, const char* last, PlainValue& value) {
  if (p == last) return nullptr;
  const auto literal = [&](const char* word, PlainValue::Kind kind, bool flag) -> const char* {
    const std::size_t n = std::strlen(word);
    // Only the word itself is matched: for truex this stops at the x, which readNestedValue then
    // refuses as neither a comma nor the closing bracket.
    if (static_cast<std::size_t>(last - p) < n || std::memcmp(p, word, n) != 0) return nullptr;
    value.kind = kind;
    value.flag = flag;
    return p + n;
  };
  switch (*p) {
    case '"': {
      const char* end = plainTextEnd(p + 1, last);
      if (!end) return nullptr;
      value.kind = PlainValue::Kind::text;
      value.text = std::string_view(p + 1, static_cast<std::size_t>(end - p - 1));
      return end + 1;
    }
    case 't': return literal("true", PlainValue::Kind::boolean, true);
    case 'f': return literal("false", PlainValue::Kind::boolean, false);
    case 'n': return literal("null", PlainValue::Kind::null, false);
    default: break;
  }
  // An integer: -?(0|[1-9][0-9]*), short enough not to overflow. Fractions,
  // exponents and longer numbers are the parser's to read.
  const bool negative = *p == '-';
  const char* d = negative ? p + 1 : p;
  if (d == last || !plainScanDigit(*d)) return nullptr;
  const char* digits = d;
  while (d != last && plainScanDigit(*d)) ++d;
  const auto count = d - digits;
  // Eighteen digits reach at most 999999999999999999, below the int64 limit of about 9.22e18, so
  // the sum below cannot overflow. 007 is refused, a lone 0 is not.
  if (count > 18 || (count > 1 && *digits == '0')) return nullptr;
  if (d != last && (*d == '.' || *d == 'e' || *d == 'E')) return nullptr;
  std::int64_t n = 0;
  for (const char* c = digits; c != d; ++c) n = n * 10 + (*c - '0');
  value.kind = PlainValue::Kind::integer;
  value.integer = negative ? -n : n;
  return d;
}

const char* readNestedValue(const char* p, const char* last, PlainValue& value, int room) {
  if (p == last) return nullptr;
  const char open = *p;
  if (open != '[' && open != '{') return readValue(p, last, value);
  // Scalars have already gone to readValue, so room counts brackets only: with room 2, [[1]] is
  // read and [[[1]]] is not.
  if (room == 0) return nullptr;
  const char close = open == '[' ? ']' : '}';
  const char* first = p;
  p = skipSpace(p + 1, last);
  if (p != last && *p != close) {
    for (;;) {
      if (open == '{') {
        if (p == last || *p != '"') return nullptr;
        const char* keyEnd = plainTextEnd(p + 1, last);
        if (!keyEnd) return nullptr;
        p = skipSpace(keyEnd + 1, last);
        if (p == last || *p != ':') return nullptr;
        p = skipSpace(p + 1, last);
      }
      // The inner value is only checked, then dropped; what the caller gets is the span of the
      // whole container.
      PlainValue inner;
      p = readNestedValue(p, last, inner, room - 1);
      if (!p) return nullptr;
      p = skipSpace(p, last);
      if (p == last) return nullptr;
      if (*p == close) break;
      if (*p != ',') return nullptr;
      // After a comma another item must follow: in [1,] the closing bracket reaches readValue,
      // which finds no digit and returns null.
      p = skipSpace(p + 1, last);
    }
  }
  if (p == last) return nullptr;
  value.kind = open == '[' ? PlainValue::Kind::array : PlainValue::Kind::object;
  value.text = std::string_view(first, static_cast<std::size_t>(p + 1 - first));
  return p + 1;
}

}  // namespace mp::plain_scan
