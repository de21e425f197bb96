#include "core/json/compact_json_writer.h"

#include <charconv>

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

void CompactJsonWriter::text(const QString& text) {
  // One pass that copies while it checks; the first character needing more
  // than a copy sends the whole text the slow way.
  const std::size_t at = _out.size();
  _out.resize(at + static_cast<std::size_t>(text.size()) + 2);
  char* to = _out.data() + at;
  *to++ = '"';
  for (const QChar ch : text) {
    if (!plainChar(ch.unicode())) {
      _out.resize(at);
      this->text(std::string_view(toUtf8(text)));
      return;
    }
    *to++ = static_cast<char>(ch.unicode());
  }
  *to = '"';
}

void CompactJsonWriter::integer(std::int64_t value) { appendInteger(_out, value); }

void CompactJsonWriter::integer(std::uint64_t value) { appendInteger(_out, value); }

void CompactJsonWriter::real(double value) { _serializer().dump(Json(value), false, false, 0); }

}  // namespace mp
