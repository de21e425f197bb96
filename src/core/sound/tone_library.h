#pragma once

#include <QString>

#include <vector>

namespace mp {

// How strong a tone sounds, for grouping in the profile editor.
enum class ToneLevel { Soft, Normal, Loud, Violent };

QString toneLevelName(ToneLevel level);

struct Tone {
  QString id;
  QString label;
  ToneLevel level;
};

// The built-in tones, in the order the profile editor offers them.
class ToneLibrary {
 public:
  // A sound id with this prefix names a sound file of the user's by its path.
  static inline const QString kCustomPrefix = QStringLiteral("custom:");
  static inline const QString kNone = QStringLiteral("none");
  static inline const QString kBell = QStringLiteral("bell");

  static const std::vector<Tone>& tones();
  // The tone with this id, or nullptr for any other id.
  static const Tone* find(const QString& id);
  static bool isCustom(const QString& soundId) { return soundId.startsWith(kCustomPrefix); }
  // The name shown for a sound id: "Custom: <file name>" for a custom sound,
  // the tone's label for a tone, "Bell" for anything else.
  static QString nameOf(const QString& soundId);
};

}  // namespace mp
