#include "core/json/compact_json_writer.h"

#include <charconv>
#include <cstring>

namespace mp {

namespace {

// Printable ASCII without a quote or a backslash: written between quotes as it stands.
constexpr bool plainChar(char16_t c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

bool plainText(std::string_view text) {
  for (const char ch : text)
    if (!plainChar(static_cast<unsigned char>(ch))) return false;
  return true;
}

template <class I>
void appendInteger(std::string& out, I value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

CompactJsonWriter::Serializer& CompactJsonWriter::_serializer() {
  if (!_library)
    _library.emplace(nlohmann::detail::output_adapter<char, std::string>(_out), ' ', Json::error_handler_t::replace);
  return *_library;
}

void CompactJsonWriter::value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      _out += '{';
      bool first = true;
      for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
        if (!first) _out += ',';
        first = false;
        text(std::string_view(key));
        _out += ':';
        this->value(member);
      }
      _out += '}';
      return;
    }
    case Json::value_t::array: {
      _out += '[';
      bool first = true;
      for (const Json& element : value.get_ref<const Json::array_t&>()) {
        if (!first) _out += ',';
        first = false;
        this->value(element);
      }
      _out += ']';
      return;
    }
    case Json::value_t::string: text(std::string_view(value.get_ref<const std::string&>())); return;
    default: _serializer().dump(value, false, false, 0);
  }
}

void CompactJsonWriter::text(std::string_view utf8) {
  if (plainText(utf8)) {
    _out += '"';
    _out += utf8;
    _out += '"';
  } else {
    _serializer().dump(Json(std::string(utf8)), false, false, 0);
  }
}

namespace {

// Whether any of the four UTF-16 units in `units` is not a plain character:
// one at 0x80 or above, below 0x20, a quote or a backslash.
constexpr bool anyUnplain(std::uint64_t units) {
  constexpr std::uint64_t ones = 0x0001000100010001;
  constexpr std::uint64_t highs = 0x8000800080008000;
  // A unit below n sets its top bit in (x - n) while it was clear in x; this
  // holds once every unit is known to be below 0x8000.
  const auto below = [](std::uint64_t x, std::uint64_t n) { return (x - n * ones) & ~x & highs; };
  if (units & 0xff80ff80ff80ff80) return true;
  return below(units, 0x20) | below(units ^ ('"' * ones), 1) | below(units ^ ('\\' * ones), 1);
}

}  // namespace

void CompactJsonWriter::text(const QString& text) {
  // One pass that copies while it checks, four characters at a time; the first
  // character needing more than a copy sends the whole text the slow way.
  const std::size_t at = _out.size();
  const auto size = static_cast<std::size_t>(text.size());
  _out.resize(at + size + 2);
  char* to = _out.data() + at;
  *to++ = '"';
  const char16_t* from = reinterpret_cast<const char16_t*>(text.utf16());
  std::size_t i = 0;
  for (; i + 4 <= size; i += 4) {
    std::uint64_t units;
    std::memcpy(&units, from + i, sizeof units);
    if (anyUnplain(units)) break;
    to[i] = static_cast<char>(from[i]);
    to[i + 1] = static_cast<char>(from[i + 1]);
    to[i + 2] = static_cast<char>(from[i + 2]);
    to[i + 3] = static_cast<char>(from[i + 3]);
  }
  for (; i < size; ++i) {
    if (!plainChar(from[i])) {
      _out.resize(at);
      this->text(std::string_view(toUtf8(text)));
      return;
    }
    to[i] = static_cast<char>(from[i]);
  }
  to[size] = '"';
}

void CompactJsonWriter::integer(std::int64_t value) { appendInteger(_out, value); }

void CompactJsonWriter::integer(std::uint64_t value) { appendInteger(_out, value); }

void CompactJsonWriter::real(double value) { _serializer().dump(Json(value), false, false, 0); }

}  // namespace mp
