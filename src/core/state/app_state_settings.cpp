#include "core/state/app_state.h"

#include "core/settings/user_only_settings.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace mp {

namespace {

// A text as a number: an integer when it is one, else a finite real.
std::optional<Json> numberFromText(const QString& text) {
  const QString t = text.trimmed();
  static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
  if (integer.match(t).hasMatch()) {
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok) return Json(static_cast<std::int64_t>(n));
  }
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (ok && std::isfinite(d)) return Json(d);
  return std::nullopt;
}

// The value in the kind of the current one where a plain conversion exists: a
// text to a number or a flag, then an integer to a real (so "2" fits a real too).
Json coerced(Json value, const Json& current) {
  if (value.is_string()) {
    const QString text = fromUtf8(value.get_ref<const std::string&>());
    if (current.is_number()) {
      if (auto n = numberFromText(text)) value = std::move(*n);
    } else if (current.is_boolean()) {
      if (text == QLatin1String("true")) value = true;
      if (text == QLatin1String("false")) value = false;
    }
  }
  if (value.is_number_integer() && current.is_number_float())
    value = value.is_number_unsigned() ? static_cast<double>(value.get<std::uint64_t>())
                                       : static_cast<double>(value.get<std::int64_t>());
  return value;
}

}  // namespace

void AppState::updateSettings(const std::function<void(Settings&)>& mutate) {
  mutate(*_data.settings);
  _changed(Collection::settings);
  _narration->arm();
}

bool AppState::changeSetting(const QString& key, const Json& value) {
  if (onlyTheUserChanges(key)) return false;
  const std::string name = toUtf8(key);

  Json document = _data.settings->toJson();
  const auto slot = document.find(name);
  if (slot == document.end()) return false;

  const Json given = coerced(value, *slot);
  *slot = given;
  auto changed = std::make_shared<Settings>(Settings::fromJson(document));
  // The reader keeps the default for a value that does not fit; only a value
  // that comes back as given was taken.
  if (dumpCompact(changed->toJson().at(name)) != dumpCompact(given)) return false;

  _data.settings = std::move(changed);
  _changed(Collection::settings);
  _narration->arm();
  return true;
}

}  // namespace mp
