#pragma once

#include <cstdint>
#include <string_view>

namespace mp {

// One member's value as scanPlainObject sees it.
struct PlainValue {
  enum class Kind : std::uint8_t { text, integer, boolean, null };
  Kind kind = Kind::null;
  std::string_view text;  // a text's UTF-8 bytes, exactly as they stand between its quotes
  std::int64_t integer = 0;
  bool flag = false;
};

namespace plain_scan {
const char* skipSpace(const char* p, const char* last);
// Reads the value at `p` when it is plain, returning where it ends; null otherwise.
const char* readValue(const char* p, const char* last, PlainValue& value);
// The closing quote of the text opened just before `p`, when it needs no
// decoding: no escape, no control character, only UTF-8 the parser takes. Else null.
const char* plainTextEnd(const char* p, const char* last);
}  // namespace plain_scan

// The common shape of a stored record read without building its tree: `text`
// exactly one JSON object whose keys and texts need no decoding, and whose
// values are texts, integers of at most 18 digits, true, false or null. Hands
// each member to `member(key, value)` in order; `member` returns false to give
// up. False for anything else, members perhaps handed over already: such a
// text goes to the full parser, which alone decides whether it is valid, so
// this only ever says yes to text the parser reads the same way.
template <class Member>
bool scanPlainObject(std::string_view text, Member&& member) {
  const char* last = text.data() + text.size();
  const char* p = plain_scan::skipSpace(text.data(), last);
  if (p == last || *p != '{') return false;
  p = plain_scan::skipSpace(p + 1, last);
  if (p != last && *p == '}') return plain_scan::skipSpace(p + 1, last) == last;
  for (;;) {
    if (p == last || *p != '"') return false;
    const char* keyEnd = plain_scan::plainTextEnd(p + 1, last);
    if (!keyEnd) return false;
    const std::string_view key(p + 1, static_cast<std::size_t>(keyEnd - p - 1));
    p = plain_scan::skipSpace(keyEnd + 1, last);
    if (p == last || *p != ':') return false;
    PlainValue value;
    p = plain_scan::readValue(plain_scan::skipSpace(p + 1, last), last, value);
    if (!p || !member(key, value)) return false;
    p = plain_scan::skipSpace(p, last);
    if (p == last) return false;
    if (*p == '}') return plain_scan::skipSpace(p + 1, last) == last;
    if (*p != ',') return false;
    p = plain_scan::skipSpace(p + 1, last);
  }
}

}  // namespace mp
