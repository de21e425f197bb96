/*
 * Builds AI provider configurations from defaults or stored JSON and writes them back. Both ways
 * of building go through the one constructor, which fills gaps with the provider's defaults.
 */
#include "core/ai/ai_config.h"

namespace mp {

// Inside the initializers `model` and `baseUrl` mean the parameters, not the members. Only an
// absent value takes the default; an empty text counts as given and is kept.
AiConfig::AiConfig(AiProvider provider, std::optional<QString> model, std::optional<QString> baseUrl,
                   bool enabled)
    : provider(provider),
      model(model ? std::move(*model) : AiProviderX::defaultModel(provider)),
      baseUrl(baseUrl ? std::move(*baseUrl) : AiProviderX::defaultBaseUrl(provider)),
      enabled(enabled) {}

std::vector<AiConfig> AiConfig::defaults() {
  std::vector<AiConfig> list;
  list.reserve(kAiProviders.size());
  for (AiProvider p : kAiProviders) list.emplace_back(p);
  return list;
}

namespace {
std::optional<QString> textMember(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return std::nullopt;
  return fromUtf8(it->get_ref<const std::string&>());
}
}  // namespace

AiConfig AiConfig::fromJson(const Json& json) {
  // Anything but an object gives a disabled custom configuration, and the member lookups below can
  // rely on an object.
  if (!json.is_object()) return AiConfig(AiProvider::custom);
  const std::optional<QString> name = textMember(json, "provider");
  const AiProvider provider = name ? AiProviderX::fromName(*name).value_or(AiProvider::custom) : AiProvider::custom;
  const auto enabled = json.find("enabled");
  // The type is tested before get<bool>(), which would throw on another type: a stored 1 or "true"
  // reads as false.
  return AiConfig(provider, textMember(json, "model"), textMember(json, "baseUrl"),
                  enabled != json.end() && enabled->is_boolean() && enabled->get<bool>());
}

Json AiConfig::toJson() const {
  Json j = Json::object();
  j["provider"] = toUtf8(AiProviderX::name(provider));
  j["model"] = toUtf8(model);
  j["baseUrl"] = toUtf8(baseUrl);
  j["enabled"] = enabled;
  return j;
}

}  // namespace mp
