#pragma once

#include <QString>

#include <array>
#include <optional>

namespace mp {

// The AI services the assistant can talk to, in their fixed order; stored by name.
enum class AiProvider { claude, openai, gemini, grok, custom };

inline constexpr std::array<AiProvider, 5> kAiProviders{
    AiProvider::claude, AiProvider::openai, AiProvider::gemini, AiProvider::grok, AiProvider::custom};

// Fixed properties of each provider.
namespace AiProviderX {
// The stored name: "claude", "openai", "gemini", "grok", "custom".
QString name(AiProvider provider);
// The provider of a stored name (exact case), none for any other text.
std::optional<AiProvider> fromName(const QString& name);
// How the provider is named to the user.
QString label(AiProvider provider);
// Name of the secret that holds the user's API key: "ai:" + name.
QString secretKey(AiProvider provider);
QString defaultModel(AiProvider provider);
QString defaultBaseUrl(AiProvider provider);
}  // namespace AiProviderX

}  // namespace mp
