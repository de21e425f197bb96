#pragma once

#include <QList>
#include <QString>

namespace mp {

// A voice the user can pick: an offline neural speaker, a cloud provider's
// voice, or an ElevenLabs voice rebuilt from its stored key.
struct VoiceOption {
  QString provider;  // "builtin", "openai", "gemini" or "elevenlabs"
  QString id;
  QString name;
  QString gender;  // "female", "male" or "" when unknown
  QString description;
  QString style;  // empty for plain voices
  double speed = 1.0;

  // The stored choice key: provider:id: plus the name for a styled variant.
  QString key() const;

  bool operator==(const VoiceOption&) const = default;
};

// Every catalogued voice, in the order the first-match rules walk.
const QList<VoiceOption>& voiceCatalogue();

}  // namespace mp
