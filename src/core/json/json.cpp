#include "core/json/json.h"

#include "core/json/compact_json_writer.h"
#include "core/json/json_tree_builder.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace mp {

namespace {

// Builds the tree (in linear time, see JsonTreeBuilder), but a container nested
// deeper than kMaxJsonDepth becomes null: copying, writing and reading values
// recurse per level, so a deep value from a damaged or hostile file must never
// reach them. The rest of the document is kept.
class DepthLimitedBuilder {
 public:
  using Inner = JsonTreeBuilder;

  // `depth`: how deep the value being built sits in the document.
  explicit DepthLimitedBuilder(Json& result, std::size_t depth = 0)
      : _inner(result), _depth(depth) {}

  bool null() { return _skipping > 0 || _inner.null(); }
  bool boolean(bool v) { return _skipping > 0 || _inner.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return _skipping > 0 || _inner.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return _skipping > 0 || _inner.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return _skipping > 0 || _inner.number_float(v, s);
  }
  bool string(Json::string_t& v) { return _skipping > 0 || _inner.string(v); }
  bool binary(Json::binary_t& v) { return _skipping > 0 || _inner.binary(v); }
  bool key(Json::string_t& v) { return _skipping > 0 || _inner.key(v); }
  bool start_object(std::size_t n) { return _open() || _inner.start_object(n); }
  bool end_object() { return _close() || _inner.end_object(); }
  bool start_array(std::size_t n) { return _open() || _inner.start_array(n); }
  bool end_array() { return _close() || _inner.end_array(); }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    return _inner.parse_error(position, token, e);
  }
  bool errored() const { return _inner.is_errored(); }

 private:
  // True when the container is skipped; the first skipped level leaves a null.
  bool _open() {
    if (_skipping == 0 && _depth < kMaxJsonDepth) {
      ++_depth;
      return false;
    }
    if (_skipping++ == 0) _inner.null();
    return true;
  }
  bool _close() {
    if (_skipping > 0) {
      --_skipping;
      return true;
    }
    --_depth;
    return false;
  }

  Inner _inner;
  std::size_t _depth;
  std::size_t _skipping = 0;
};

// Invalid UTF-8 in a text must not cost the whole document: it reads as U+FFFD.
// Returns the repaired bytes when a repair was needed, and points the range at them.
QByteArray repairUtf8(const char*& first, const char*& last) {
  if (QByteArrayView(first, last - first).isValidUtf8()) return {};
  QByteArray repaired = QString::fromUtf8(first, last - first).toUtf8();
  first = repaired.constData();
  last = first + repaired.size();
  return repaired;
}

// The value of valid UTF-8 text, built as if it sat `depth` levels deep in a
// document; a discarded value when the text is not one JSON value.
Json buildValue(const char* first, const char* last, std::size_t depth) {
  Json result;
  DepthLimitedBuilder builder(result, depth);
  const bool ok = Json::sax_parse(first, last, &builder);
  if (!ok || builder.errored()) return Json(Json::value_t::discarded);
  return result;
}

Json parseBytes(const char* first, const char* last) {
  const QByteArray repaired = repairUtf8(first, last);
  return buildValue(first, last, 0);
}

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* skipSpace(const char* p, const char* last) {
  while (p != last && isJsonSpace(*p)) ++p;
  return p;
}

// The closing quote of the text whose opening quote is at `open`, else null.
const char* stringEnd(const char* open, const char* last) {
  for (const char* p = open + 1; p != last; ++p) {
    p = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(last - p)));
    if (!p) return nullptr;
    // Escaped when an odd number of backslashes precedes it.
    const char* b = p;
    while (b - 1 > open && b[-1] == '\\') --b;
    if ((p - b) % 2 == 0) return p;
  }
  return nullptr;
}

// The elements of a top-level array, found by its brackets and strings alone.
// For a text that is not JSON the cut is only a guess: each element is read on
// its own, and elements that all read, joined by the commas found, make a
// valid array, so nothing invalid gets through.
std::optional<std::vector<ElementRuns::Span>> elementSpans(const char* p, const char* last) {
  p = skipSpace(p, last);
  if (p == last || *p != '[') return std::nullopt;
  std::vector<ElementRuns::Span> spans;
  const char* start = skipSpace(p + 1, last);
  if (start != last && *start == ']') {
    if (skipSpace(start + 1, last) != last) return std::nullopt;
    return spans;
  }
  std::size_t depth = 0;
  for (p = start; p != last; ++p) {
    switch (*p) {
      case '"':
        p = stringEnd(p, last);
        if (!p) return std::nullopt;
        break;
      case '[':
      case '{': ++depth; break;
      case ']':
      case '}':
        if (depth > 0) {
          --depth;
          break;
        }
        if (*p != ']' || skipSpace(p + 1, last) != last) return std::nullopt;
        spans.push_back({start, p});
        return spans;
      case ',':
        if (depth == 0) {
          spans.push_back({start, p});
          start = p + 1;
        }
        break;
      default: break;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ElementRuns> ElementRuns::cut(const QByteArray& text, int runs) {
  ElementRuns cut;
  const char* first = text.constData();
  const char* last = first + text.size();
  const QByteArray repaired = repairUtf8(first, last);
  cut._bytes = repaired.isNull() ? text : repaired;
  auto spans = elementSpans(first, last);
  if (!spans) return std::nullopt;
  cut._elements = std::move(*spans);
  // Runs of about equal size in bytes, none empty.
  const std::size_t count = cut._elements.size();
  const std::size_t wanted = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(runs, 1)), 1,
                                                     std::max<std::size_t>(count, 1));
  const double share = static_cast<double>(last - first) / static_cast<double>(wanted);
  cut._runStarts.push_back(0);
  for (std::size_t i = 1; i < count && cut._runStarts.size() < wanted; ++i)
    if (static_cast<double>(cut._elements[i].first - first) >= share * static_cast<double>(cut._runStarts.size()))
      cut._runStarts.push_back(i);
  cut._runStarts.push_back(count);
  return cut;
}

int ElementRuns::size() const { return static_cast<int>(_runStarts.size()) - 1; }

bool ElementRuns::forEach(int run, const std::function<void(Json&&)>& element,
                          const std::function<bool(std::string_view)>& text) const {
  const std::size_t from = _runStarts[static_cast<std::size_t>(run)];
  const std::size_t to = _runStarts[static_cast<std::size_t>(run) + 1];
  for (std::size_t i = from; i < to; ++i) {
    if (text && text(std::string_view(_elements[i].first, static_cast<std::size_t>(_elements[i].last - _elements[i].first))))
      continue;
    // Built as inside its array: one level deep.
    Json value = buildValue(_elements[i].first, _elements[i].last, 1);
    if (value.is_discarded()) return false;
    element(std::move(value));
  }
  return true;
}

bool forEachElement(const QByteArray& text, const std::function<void(Json&&)>& element) {
  const auto runs = ElementRuns::cut(text, 1);
  return runs && runs->forEach(0, element);
}

std::string toUtf8(const QString& s) {
  // Most stored texts are ASCII: copied straight, without the intermediate byte array.
  if (QtPrivate::isAscii(QStringView(s))) {
    std::string out(static_cast<std::size_t>(s.size()), '\0');
    const QChar* from = s.constData();
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(from[i].unicode());
    return out;
  }
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

std::string dumpCompact(const Json& value) {
  std::string out;
  dumpCompactTo(value, out);
  return out;
}

void dumpCompactTo(const Json& value, std::string& out) { CompactJsonWriter(out).value(value); }

std::string dumpPretty(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Json parseJson(const std::string& text) { return parseBytes(text.data(), text.data() + text.size()); }

Json parseJson(const QByteArray& text) { return parseBytes(text.constData(), text.constData() + text.size()); }

bool isReadableJson(const QByteArray& text) {
  const char* first = text.constData();
  const char* last = first + text.size();
  const QByteArray repaired = repairUtf8(first, last);
  return Json::accept(first, last);
}

}  // namespace mp
