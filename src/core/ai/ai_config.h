#pragma once

#include "core/ai/ai_provider.h"
#include "core/json/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace mp {

// One AI provider's configuration, kept in the settings list `aiConfigs`.
struct AiConfig {
  // A missing model or base address takes the provider's default.
  explicit AiConfig(AiProvider provider, std::optional<QString> model = std::nullopt,
                    std::optional<QString> baseUrl = std::nullopt, bool enabled = false);

  AiProvider provider;
  QString model;    // sent with every request
  QString baseUrl;  // the provider's API base address
  bool enabled = false;  // stored and carried; nothing depends on it

  // One default configuration per provider, in provider order, none enabled.
  static std::vector<AiConfig> defaults();
  // Lenient: an unknown or missing provider is `custom`; a model or base address
  // that is missing or not text takes the provider's default; `enabled` is true
  // only when stored as true.
  static AiConfig fromJson(const Json& json);
  // {"provider", "model", "baseUrl", "enabled"} in this order.
  Json toJson() const;

  bool operator==(const AiConfig&) const = default;
};

}  // namespace mp
