#include "core/json/json.h"

#include "core/json/compact_json_writer.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <optional>

namespace mp {

namespace {

// Builds the tree like the library's own reader, but a container nested
// deeper than kMaxJsonDepth becomes null: copying, writing and reading values
// recurse per level, so a deep value from a damaged or hostile file must never
// reach them. The rest of the document is kept.
class DepthLimitedBuilder {
 public:
  using Inner = nlohmann::detail::json_sax_dom_parser<Json>;

  // `depth`: how deep the value being built sits in the document.
  explicit DepthLimitedBuilder(Json& result, std::size_t depth = 0)
      : _inner(result, /*allow_exceptions=*/false), _depth(depth) {}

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

Json parseBytes(const char* first, const char* last) {
  const QByteArray repaired = repairUtf8(first, last);
  Json result;
  DepthLimitedBuilder builder(result);
  const bool ok = Json::sax_parse(first, last, &builder);
  if (!ok || builder.errored()) return Json(Json::value_t::discarded);
  return result;
}

// Reads a top-level array and hands over each element once it is complete,
// built as DepthLimitedBuilder builds it inside the whole document. Fails on
// any other top level.
class ElementStream {
 public:
  explicit ElementStream(const std::function<void(Json&&)>& element) : _element(element) {}

  bool null() { return _value([](DepthLimitedBuilder& b) { return b.null(); }); }
  bool boolean(bool v) { return _value([v](DepthLimitedBuilder& b) { return b.boolean(v); }); }
  bool number_integer(Json::number_integer_t v) {
    return _value([v](DepthLimitedBuilder& b) { return b.number_integer(v); });
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    return _value([v](DepthLimitedBuilder& b) { return b.number_unsigned(v); });
  }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return _value([v, &s](DepthLimitedBuilder& b) { return b.number_float(v, s); });
  }
  bool string(Json::string_t& v) { return _value([&v](DepthLimitedBuilder& b) { return b.string(v); }); }
  bool binary(Json::binary_t& v) { return _value([&v](DepthLimitedBuilder& b) { return b.binary(v); }); }
  bool key(Json::string_t& v) { return _builder && _builder->key(v); }
  bool start_object(std::size_t n) { return _open([n](DepthLimitedBuilder& b) { return b.start_object(n); }); }
  bool end_object() { return _close([](DepthLimitedBuilder& b) { return b.end_object(); }); }
  bool start_array(std::size_t n) {
    if (!_inRoot) return _inRoot = true;
    return _open([n](DepthLimitedBuilder& b) { return b.start_array(n); });
  }
  bool end_array() {
    if (_nesting == 0) return _rootClosed = true;
    return _close([](DepthLimitedBuilder& b) { return b.end_array(); });
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
  bool complete() const { return _rootClosed; }

 private:
  template <class Event>
  bool _value(Event event) {
    if (!_inRoot) return false;
    if (_nesting > 0) return event(*_builder);
    _begin();
    return event(*_builder) && _finish();
  }
  template <class Event>
  bool _open(Event event) {
    if (!_inRoot) return false;
    if (_nesting++ == 0) _begin();
    return event(*_builder);
  }
  template <class Event>
  bool _close(Event event) {
    return event(*_builder) && (--_nesting > 0 || _finish());
  }
  void _begin() {
    _current = Json();
    _builder.emplace(_current, /*depth=*/1);
  }
  bool _finish() {
    const bool ok = !_builder->errored();
    _builder.reset();
    if (ok) _element(std::move(_current));
    return ok;
  }

  const std::function<void(Json&&)>& _element;
  Json _current;
  std::optional<DepthLimitedBuilder> _builder;
  std::size_t _nesting = 0;
  bool _inRoot = false;
  bool _rootClosed = false;
};

}  // namespace

bool forEachElement(const QByteArray& text, const std::function<void(Json&&)>& element) {
  const char* first = text.constData();
  const char* last = first + text.size();
  const QByteArray repaired = repairUtf8(first, last);
  ElementStream stream(element);
  return Json::sax_parse(first, last, &stream) && stream.complete();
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
