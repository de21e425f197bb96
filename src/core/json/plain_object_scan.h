#pragma once

#include <cstdint>
#include <string_view>

namespace mp {

// One member's value as scanPlainObject sees it.
struct PlainValue {
  enum class Kind : std::uint8_t { text, integer, boolean, null, array, object };
  Kind kind = Kind::null;
  // A text's UTF-8 bytes, exactly as they stand between its quotes; an
  // array's or object's whole text, brackets included.
  std::string_view text;
  std::int64_t integer = 0;
  bool flag = false;
};

namespace plain_scan {
// How deep arrays and objects may nest inside a nested scan's member; deeper
// ones are the parser's (which has a depth limit of its own, far beyond this).
inline constexpr int kMaxNesting = 8;

const char* skipSpace(const char* p, const char* last);
// Reads the value at `p` when it is plain, returning where it ends; null otherwise.
const char* readValue(const char* p, const char* last, PlainValue& value);
// The same, but an array or object whose values are all plain, nested at most
// `room` levels, is read too, as a whole.
const char* readNestedValue(const char* p, const char* last, PlainValue& value, int room = kMaxNesting);
// The closing quote of the text opened just before `p`, when it needs no
// decoding: no escape, no control character, only UTF-8 the parser takes. Else null.
const char* plainTextEnd(const char* p, const char* last);
}  // namespace plain_scan

namespace plain_scan {
// The members of the object `text`, values read by `read`; see scanPlainObject.
template <class ReadValue, class Member>
bool scanObject(std::string_view text, ReadValue&& read, Member&& member) {
  const char* last = text.data() + text.size();
  const char* p = skipSpace(text.data(), last);
  if (p == last || *p != '{') return false;
  p = skipSpace(p + 1, last);
  if (p != last && *p == '}') return skipSpace(p + 1, last) == last;
  for (;;) {
    if (p == last || *p != '"') return false;
    const char* keyEnd = plainTextEnd(p + 1, last);
    if (!keyEnd) return false;
    const std::string_view key(p + 1, static_cast<std::size_t>(keyEnd - p - 1));
    p = skipSpace(keyEnd + 1, last);
    if (p == last || *p != ':') return false;
    PlainValue value;
    p = read(skipSpace(p + 1, last), last, value);
    if (!p || !member(key, value)) return false;
    p = skipSpace(p, last);
    if (p == last) return false;
    if (*p == '}') return skipSpace(p + 1, last) == last;
    if (*p != ',') return false;
    p = skipSpace(p + 1, last);
  }
}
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
  return plain_scan::scanObject(
      text, [](const char* p, const char* last, PlainValue& v) { return plain_scan::readValue(p, last, v); },
      member);
}

// As scanPlainObject, but a member may also be an array or an object of such
// values, nested at most plain_scan::kMaxNesting deep. It is handed over whole
// (`text` its full text), for scanPlainArray or scanNestedPlainObject to read.
template <class Member>
bool scanNestedPlainObject(std::string_view text, Member&& member) {
  return plain_scan::scanObject(
      text, [](const char* p, const char* last, PlainValue& v) { return plain_scan::readNestedValue(p, last, v); },
      member);
}

// Hands each element of the array `text` (as scanNestedPlainObject reads
// values) to `element(value)` in order; as scanPlainObject, false when it or
// `element` says no.
template <class Element>
bool scanPlainArray(std::string_view text, Element&& element) {
  const char* last = text.data() + text.size();
  const char* p = plain_scan::skipSpace(text.data(), last);
  if (p == last || *p != '[') return false;
  p = plain_scan::skipSpace(p + 1, last);
  if (p != last && *p == ']') return plain_scan::skipSpace(p + 1, last) == last;
  for (;;) {
    PlainValue value;
    p = plain_scan::readNestedValue(p, last, value);
    if (!p || !element(value)) return false;
    p = plain_scan::skipSpace(p, last);
    if (p == last) return false;
    if (*p == ']') return plain_scan::skipSpace(p + 1, last) == last;
    if (*p != ',') return false;
    p = plain_scan::skipSpace(p + 1, last);
  }
}

}  // namespace mp
