/*
 * Picks the voice for a text from the settings, the stored keys and the state of the offline pack;
 * an empty result stands for the system voice. resolve tries the user's exact choice first and,
 * under the "auto" provider, goes on to a built-in voice, then OpenAI, then Gemini. usable tests
 * whether an option can speak, with the key that keyFor looks up. allowed stands apart and judges
 * only the voice mode.
 */
#include "core/voice/voice_choice.h"

#include "core/settings/settings.h"
#include "core/store/secrets.h"

namespace mp {

VoiceChoice::VoiceChoice(const Secrets* secrets, std::function<bool()> offlineReady)
    : _secrets(secrets), _offlineReady(std::move(offlineReady)) {}

std::optional<QString> VoiceChoice::keyFor(const QString& provider) const {
  if (!_secrets) return std::nullopt;
  if (provider == QLatin1String("openai")) return _secrets->get(QStringLiteral("ai:openai"));
  if (provider == QLatin1String("gemini")) return _secrets->get(QStringLiteral("ai:gemini"));
  if (provider == QLatin1String("elevenlabs")) return _secrets->get(QStringLiteral("tts:elevenlabs"));
  return std::nullopt;
}

bool VoiceChoice::usable(const VoiceOption& option) const {
  if (option.provider == QLatin1String("builtin")) return _offlineReady && _offlineReady();
  const auto key = keyFor(option.provider);
  return key && !key->isEmpty();
}

std::optional<VoiceOption> VoiceChoice::resolve(const Settings& settings) const {
  if (settings.voiceProvider == QLatin1String("system")) return std::nullopt;

  std::optional<VoiceOption> chosen;
  for (const auto& option : voiceCatalogue()) {
    if (option.key() == settings.voiceKey) {
      chosen = option;
      break;
    }
  }
  // These voices have no catalogue row, so the option is rebuilt from the setting:
  // "elevenlabs:abc:" gives the id "abc". The gender stays empty.
  if (!chosen && settings.voiceKey.startsWith(QLatin1String("elevenlabs:"))) {
    chosen = VoiceOption{
        .provider = QStringLiteral("elevenlabs"),
        .id = settings.voiceKey.section(QLatin1Char(':'), 1, 1),
        .name = settings.voiceName.isEmpty() ? QStringLiteral("ElevenLabs voice") : settings.voiceName,
    };
  }
  if (chosen && usable(*chosen)) return chosen;

  // Only "auto" may replace a choice that cannot speak; with another provider setting the system
  // voice takes over.
  if (settings.voiceProvider != QLatin1String("auto")) return std::nullopt;

  const QString wanted = chosen && chosen->gender == QLatin1String("male") ? QStringLiteral("male")
                                                                          : QStringLiteral("female");
  if (_offlineReady && _offlineReady()) {
    // The first plain row of the wanted gender wins, which is Heart for female and Michael for
    // male.
    for (const auto& option : voiceCatalogue()) {
      if (option.provider == QLatin1String("builtin") && option.gender == wanted && option.style.isEmpty())
        return option;
    }
  }
  // Without a chosen option the gender asked of the cloud voices is "female".
  const QString gender = chosen ? chosen->gender : QStringLiteral("female");
  for (const auto* provider : {"openai", "gemini"}) {
    const auto name = QString::fromLatin1(provider);
    const auto key = keyFor(name);
    if (!key || key->isEmpty()) continue;
    // Kept for when no plain voice has the gender. A rebuilt ElevenLabs voice has an empty gender,
    // matches no row and so gets the provider's first voice.
    const VoiceOption* first = nullptr;
    for (const auto& option : voiceCatalogue()) {
      if (option.provider != name) continue;
      if (!first) first = &option;
      if (option.gender == gender && option.style.isEmpty()) return option;
    }
    if (first) return *first;
  }
  return std::nullopt;
}

bool VoiceChoice::allowed(const Settings& settings, bool asked) {
  const VoiceHere mode = settings.voiceNow();
  if (mode == VoiceHere::off) return false;
  if (mode == VoiceHere::asked) return asked;
  return true;
}

}  // namespace mp
