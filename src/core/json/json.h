#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mp {

// Field order is part of every stored and exchanged format.
using Json = nlohmann::ordered_json;

// A stored or received value that does not have the shape a reader requires.
class JsonFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Compact text; invalid UTF-8 in strings is replaced, never thrown.
std::string dumpCompact(const Json& value);
// The same text appended to `out`, for callers that reuse one buffer across many values.
void dumpCompactTo(const Json& value, std::string& out);
// Indented text for files people read (exports); same replacement rule.
std::string dumpPretty(const Json& value, int indent = 2);
// Containers nested deeper than this are read as null.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Parses text; returns a discarded value (is_discarded()) on any error. Invalid
// UTF-8 reads as U+FFFD; containers deeper than kMaxJsonDepth read as null.
Json parseJson(const std::string& text);
Json parseJson(const QByteArray& text);
// Reads `text` as parseJson would when it is an array, handing each element to
// `element` as soon as it is read, so the whole array is never held. False
// when the text is not an array or not readable: elements handed over before
// the fault was found are then not part of any document.
bool forEachElement(const QByteArray& text, const std::function<void(Json&&)>& element);

// A top-level array cut into runs of whole elements of about equal size, so
// that several threads can read one long list at once.
class ElementRuns {
 public:
  struct Span {
    const char* first;
    const char* last;
  };

  // At most `runs` runs (fewer when there are fewer elements; one for an
  // empty array). Nullopt when `text` is not shaped as one array; the
  // elements themselves are checked as they are read.
  static std::optional<ElementRuns> cut(const QByteArray& text, int runs);
  int size() const;
  // Reads run `run`'s elements in order, each as forEachElement reads it,
  // handing each to `element`; false at the first that does not read. Runs
  // may be read on different threads at once. With `text`, each element's
  // text is offered to it first: when it returns true it has taken the
  // element, and no value is built for it.
  bool forEach(int run, const std::function<void(Json&&)>& element,
               const std::function<bool(std::string_view)>& text = {}) const;

 private:
  QByteArray _bytes;  // what the spans point into
  std::vector<Span> _elements;
  std::vector<std::size_t> _runStarts;
};
// Whether parseJson reads `text` as a value, without building it.
bool isReadableJson(const QByteArray& text);

// The one pair of QString <-> UTF-8 conversions at the JSON boundary.
inline QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string toUtf8(const QString& s);

}  // namespace mp
