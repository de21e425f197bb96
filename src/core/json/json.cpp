#include "core/json/json.h"

#include <QByteArray>

namespace mp {

std::string dumpCompact(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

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
