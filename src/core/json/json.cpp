#include "core/json/json.h"

#include <QByteArray>

namespace mp {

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

namespace {

using Serializer = nlohmann::detail::serializer<Json>;

// Printable ASCII without a quote or a backslash: written between quotes as it stands.
bool plainText(const std::string& text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

// The library's compact text, faster: objects, arrays and plain texts are
// written here, everything else (numbers, escapes, UTF-8 checks) by the
// library's own serializer, so the text is the same byte for byte. Sync
// digests every record's text once a minute.
class CompactWriter {
 public:
  explicit CompactWriter(std::string& out)
      : _out(out), _leaf(nlohmann::detail::output_adapter<char, std::string>(out), ' ', Json::error_handler_t::replace) {}

  void write(const Json& value) {
    switch (value.type()) {
      case Json::value_t::object: {
        _out += '{';
        bool first = true;
        for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
          if (!first) _out += ',';
          first = false;
          _text(key);
          _out += ':';
          write(member);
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
          write(element);
        }
        _out += ']';
        return;
      }
      case Json::value_t::string: _text(value.get_ref<const std::string&>()); return;
      default: _leaf.dump(value, false, false, 0);
    }
  }

 private:
  void _text(const std::string& text) {
    if (plainText(text)) {
      _out += '"';
      _out += text;
      _out += '"';
    } else {
      _leaf.dump(Json(text), false, false, 0);
    }
  }

  std::string& _out;
  Serializer _leaf;
};

}  // namespace

std::string dumpCompact(const Json& value) {
  std::string out;
  dumpCompactTo(value, out);
  return out;
}

void dumpCompactTo(const Json& value, std::string& out) { CompactWriter(out).write(value); }

std::string dumpPretty(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Json parseJson(const std::string& text) {
  return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}

Json parseJson(const QByteArray& text) {
  return Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
}

}  // namespace mp
