#include "core/json/json.h"

#include "core/json/compact_json_writer.h"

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

std::string dumpCompact(const Json& value) {
  std::string out;
  dumpCompactTo(value, out);
  return out;
}

void dumpCompactTo(const Json& value, std::string& out) { CompactJsonWriter(out).value(value); }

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
