#include "core/json/compact_json_writer.h"

#include <charconv>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mp {

namespace {

// Printable ASCII without a quote or a backslash: written between quotes as it stands.
constexpr bool plainChar(char16_t c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

bool plainText(std::string_view text) {
  for (const char ch : text)
    if (!plainChar(static_cast<unsigned char>(ch))) return false;
  return true;
}

// Copies the leading run of plain characters of `from` (n UTF-16 units) to
// `to`, one byte each, and returns its length. Eight at a time where the
// processor allows: record texts are long runs of plain characters.
qsizetype copyPlain(const char16_t* from, qsizetype n, char* to) {
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i space = _mm_set1_epi16(0x20);
  // c - 0x20 < 0x60 unsigned, compared signed after flipping the top bit.
  const __m128i span = _mm_set1_epi16(static_cast<short>(0x60 ^ 0x8000));
  const __m128i quote = _mm_set1_epi16('"');
  const __m128i backslash = _mm_set1_epi16('\\');
  for (; i + 8 <= n; i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i inRange = _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(units, space), flip), span);
    const __m128i special = _mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, backslash));
    if (_mm_movemask_epi8(_mm_andnot_si128(special, inRange)) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(units, units));
  }
#endif
  for (; i < n && plainChar(from[i]); ++i) to[i] = static_cast<char>(from[i]);
  return i;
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
  const qsizetype n = text.size();
  _out.resize(at + static_cast<std::size_t>(n) + 2);
  char* to = _out.data() + at;
  *to = '"';
  if (copyPlain(reinterpret_cast<const char16_t*>(text.constData()), n, to + 1) != n) {
    _out.resize(at);
    this->text(std::string_view(toUtf8(text)));
    return;
  }
  to[n + 1] = '"';
}

void CompactJsonWriter::integer(std::int64_t value) { appendInteger(_out, value); }

void CompactJsonWriter::integer(std::uint64_t value) { appendInteger(_out, value); }

void CompactJsonWriter::real(double value) { _serializer().dump(Json(value), false, false, 0); }

}  // namespace mp
