#pragma once

#include "core/json/json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mp {

// Appends compact JSON text to a buffer, byte for byte what Json::dump() gives
// (invalid UTF-8 replaced). Plain ASCII texts, integers and punctuation are
// written here; reals and texts that need escaping go through the library's own
// serializer. Records can be written without building a tree first: sync
// digests every record's text once a minute.
class CompactJsonWriter {
 public:
  explicit CompactJsonWriter(std::string& out) : _out(out) {}
  CompactJsonWriter(const CompactJsonWriter&) = delete;
  CompactJsonWriter& operator=(const CompactJsonWriter&) = delete;

  void value(const Json& value);

  void text(std::string_view utf8);
  void text(const QString& text);
  void integer(std::int64_t value);
  void integer(std::uint64_t value);
  void real(double value);
  void boolean(bool value) { _out += value ? "true" : "false"; }
  void null() { _out += "null"; }
  void punctuation(char c) { _out += c; }

 private:
  using Serializer = nlohmann::detail::serializer<Json>;
  Serializer& _serializer();

  std::string& _out;
  // Made on first need: most records have no real and no text to escape.
  std::optional<Serializer> _library;
};

}  // namespace mp
