/*
 * Cuts a byte stream into complete IMAP responses and parses each into values. feed() appends to
 * one buffer and calls _frameOne() until it wants more bytes; a line ending in a literal size
 * carries the response on past that many raw bytes. Each framed response goes to
 * parseImapResponse(), whose Reader walks it once from left to right, and the result waits in a
 * queue for take(). Offsets into the buffer persist between calls, so input may break off at any
 * byte.
 */
#include "core/email/imap/imap_parser.h"

#include "core/email/imap/imap_error.h"

#include <utility>

namespace mp {

std::optional<std::uint64_t> ImapValue::number() const {
  // Nineteen digits reach at most 9999999999999999999, below the 64-bit limit of about 1.8e19, so
  // the sum cannot overflow. A quoted "12" is a string and gives none.
  if (kind != Kind::atom || text.isEmpty() || text.size() > 19) return std::nullopt;
  std::uint64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

namespace {

// value() calls itself for each nested list; this bound keeps a long run of "(" from exhausting
// the stack.
constexpr int kMaxDepth = 64;

[[noreturn]] void unreadable() { throw ImapError("The mail server sent a response that could not be read."); }

// The literal size announced at the end of a line segment ("… {123}"), or -1.
qsizetype literalAtEnd(const QByteArray& buffer, qsizetype from, qsizetype lineEnd) {
  if (lineEnd - from < 3 || buffer[lineEnd - 1] != '}') return -1;
  qsizetype i = lineEnd - 2;
  if (buffer[i] == '+') --i;
  qsizetype digitsEnd = i + 1;
  while (i >= from && buffer[i] >= '0' && buffer[i] <= '9') --i;
  // For "BODY[] {12}" i stops on the brace and the result is 12. Twelve digits at most always fit
  // the conversion; "{}" and "{x}" give -1.
  if (i < from || buffer[i] != '{' || i + 1 == digitsEnd || digitsEnd - (i + 1) > 12) return -1;
  return buffer.mid(i + 1, digitsEnd - (i + 1)).toLongLong();
}

class Reader {
 public:
  explicit Reader(const QByteArray& s) : _s(s) {}

  bool atEnd() const { return _i >= _s.size(); }
  char peek() const { return atEnd() ? '\0' : _s[_i]; }
  void skipSpaces() {
    while (!atEnd() && (_s[_i] == ' ' || _s[_i] == '\r' || _s[_i] == '\n')) ++_i;
  }
  // Up to the next space (or the end).
  QByteArray word() {
    const qsizetype start = _i;
    while (!atEnd() && _s[_i] != ' ' && _s[_i] != '\r' && _s[_i] != '\n') ++_i;
    return _s.mid(start, _i - start);
  }
  QByteArray rest() {
    if (!atEnd() && _s[_i] == ' ') ++_i;
    qsizetype end = _s.size();
    while (end > _i && (_s[end - 1] == '\r' || _s[end - 1] == '\n')) --end;
    const QByteArray out = _s.mid(_i, end - _i);
    _i = _s.size();
    return out;
  }
  std::vector<ImapValue> values() {
    std::vector<ImapValue> out;
    for (skipSpaces(); !atEnd(); skipSpaces()) {
      if (peek() == ')') unreadable();
      out.push_back(value(0));
    }
    return out;
  }

 private:
  ImapValue value(int depth) {
    if (depth > kMaxDepth) unreadable();
    ImapValue v;
    const char c = peek();
    if (c == '(') {
      ++_i;
      v.kind = ImapValue::Kind::list;
      for (skipSpaces(); peek() != ')'; skipSpaces()) {
        // At the end peek() gives '\0', not ')', so the loop body is entered and an unclosed list
        // stops here.
        if (atEnd()) unreadable();
        v.items.push_back(value(depth + 1));
      }
      ++_i;
    } else if (c == '"') {
      ++_i;
      v.kind = ImapValue::Kind::string;
      for (;;) {
        if (atEnd()) unreadable();
        char ch = _s[_i++];
        if (ch == '"') break;
        if (ch == '\\') {
          if (atEnd()) unreadable();
          ch = _s[_i++];
        }
        v.text.append(ch);
      }
    } else if (c == '{') {
      const qsizetype close = _s.indexOf('}', _i);
      if (close < 0) unreadable();
      QByteArray digits = _s.mid(_i + 1, close - _i - 1);
      if (digits.endsWith('+')) digits.chop(1);
      bool ok = false;
      const qsizetype size = digits.toLongLong(&ok);
      _i = close + 1;
      if (!ok || size < 0) unreadable();
      if (peek() == '\r') ++_i;
      if (peek() != '\n') unreadable();
      ++_i;
      // Subtracting keeps the test free of overflow. The literal is then taken by count, so
      // quotes, brackets and line breaks inside it mean nothing.
      if (size > _s.size() - _i) unreadable();
      v.kind = ImapValue::Kind::string;
      v.text = _s.mid(_i, size);
      _i += size;
    } else {
      // An atom; a "[…]" section (BODY[HEADER.FIELDS (A B)]) belongs to it, spaces and all.
      const qsizetype start = _i;
      int brackets = 0;
      while (!atEnd()) {
        const char ch = _s[_i];
        if (ch == '[') ++brackets;
        else if (ch == ']' && brackets > 0) --brackets;
        else if (brackets == 0 && (ch == ' ' || ch == '(' || ch == ')' || ch == '\r' || ch == '\n' || ch == '"'))
          break;
        ++_i;
      }
      if (_i == start) unreadable();
      v.text = _s.mid(start, _i - start);
      // Only the bare word is NIL; a quoted "NIL" took the string branch.
      v.kind = v.text.compare("NIL", Qt::CaseInsensitive) == 0 ? ImapValue::Kind::nil : ImapValue::Kind::atom;
      // "BODY[]<0>" and the like: the partial marker stays part of the atom.
    }
    return v;
  }

  const QByteArray& _s;
  qsizetype _i = 0;
};

bool isStatus(const QByteArray& word) {
  return word == "OK" || word == "NO" || word == "BAD" || word == "BYE" || word == "PREAUTH";
}

}  // namespace

ImapResponse parseImapResponse(const QByteArray& framed) {
  Reader r(framed);
  ImapResponse out;
  if (r.peek() == '+') {
    r.word();
    out.type = ImapResponse::Type::continuation;
    out.text = r.rest();
    return out;
  }
  const QByteArray tag = r.word();
  if (tag.isEmpty()) unreadable();
  out.type = tag == "*" ? ImapResponse::Type::untagged : ImapResponse::Type::tagged;
  if (out.type == ImapResponse::Type::tagged) out.tag = tag;
  r.skipSpaces();
  QByteArray word = r.word().toUpper();
  if (out.type == ImapResponse::Type::tagged && !isStatus(word)) unreadable();
  if (isStatus(word)) {
    out.status = word;
    out.text = r.rest();
    return out;
  }
  bool isNumber = !word.isEmpty();
  for (const char c : word) isNumber = isNumber && c >= '0' && c <= '9';
  // For "* 12 EXISTS" the first word is the number and the next the name; "* FLAGS (...)" has no
  // number, and its first word stays the name.
  if (isNumber && word.size() <= 19) {
    out.number = word.toULongLong();
    r.skipSpaces();
    word = r.word().toUpper();
  }
  out.name = word;
  out.values = r.values();
  return out;
}

void ImapParser::feed(const QByteArray& bytes) {
  _buffer.append(bytes);
  while (_frameOne()) {
  }
  // Framed responses leave the buffer once per piece, not once per response.
  if (_start > 0) {
    // The offsets all shift by the same amount; _literalLeft is a count and stays.
    _buffer.remove(0, _start);
    _scan -= _start;
    _segment -= _start;
    _start = 0;
  }
}

ImapResponse ImapParser::take() {
  // The caller must check hasResponse() first: front() of an empty queue is undefined.
  ImapResponse r = std::move(_ready.front());
  _ready.pop_front();
  return r;
}

bool ImapParser::_frameOne() {
  for (;;) {
    if (_literalLeft > 0) {
      const qsizetype available = _buffer.size() - _scan;
      if (available < _literalLeft) {
        // With 10 bytes due and 4 here, 6 stay due and the next feed() goes on from there.
        _literalLeft -= available;
        _scan = _buffer.size();
        return false;
      }
      _scan += _literalLeft;
      _literalLeft = 0;
      _segment = _scan;
    }
    const qsizetype lf = _buffer.indexOf('\n', _scan);
    if (lf < 0) {
      if (_buffer.size() - _segment > _cap) throw ImapError("The mail server sent a line that is too long.");
      _scan = _buffer.size();
      return false;
    }
    if (lf - _segment > _cap) throw ImapError("The mail server sent a line that is too long.");
    // Looking no further back than _segment keeps a literal's last '\r' from being taken for part
    // of the line end.
    const qsizetype lineEnd = lf > _segment && _buffer[lf - 1] == '\r' ? lf - 1 : lf;
    const qsizetype literal = literalAtEnd(_buffer, _segment, lineEnd);
    _scan = lf + 1;
    if (literal > _cap) throw ImapError("The mail server sent a message that is too large.");
    if (literal > 0) {
      // The announced size is tested before its bytes are awaited; this second limit bounds a
      // response made of many literals, each within the cap.
      if (_scan - _start + literal > 2 * _cap) throw ImapError("The mail server sent a message that is too large.");
      _literalLeft = literal;
      continue;
    }
    if (literal == 0) {
      // An empty literal never enters the branch above, so the new segment begins here.
      _segment = _scan;
      continue;
    }
    const QByteArray framed = _start == 0 && _scan == _buffer.size() ? std::exchange(_buffer, QByteArray())
                                                                      : _buffer.mid(_start, _scan - _start);
    if (_buffer.isEmpty()) _scan = 0;
    // Moved before parsing, so a response that throws is not framed again by a later feed().
    _start = _segment = _scan;
    _ready.push_back(parseImapResponse(framed));
    return true;
  }
}

}  // namespace mp
