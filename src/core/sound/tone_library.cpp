/*
 * Answers lookups by id and display names from one fixed table of tones. The same ids select the
 * voice in renderTone() and name the cached files, so an entry added here without a voice there
 * would play as silence.
 */
#include "core/sound/tone_library.h"

#include <QRegularExpression>

namespace mp {

QString toneLevelName(ToneLevel level) {
  switch (level) {
    case ToneLevel::Soft: return QStringLiteral("soft");
    case ToneLevel::Normal: return QStringLiteral("normal");
    case ToneLevel::Loud: return QStringLiteral("loud");
    case ToneLevel::Violent: return QStringLiteral("violent");
  }
  // Reached only for a value outside the enumerators; without a default case a compiler can warn
  // about a level left out.
  return QStringLiteral("normal");
}

const std::vector<Tone>& ToneLibrary::tones() {
  // Built once on the first call and never changed, so the pointers find() returns stay valid.
  static const std::vector<Tone> list{
      {QStringLiteral("none"), QStringLiteral("No sound"), ToneLevel::Soft},
      {QStringLiteral("chime"), QStringLiteral("Soft chime"), ToneLevel::Soft},
      {QStringLiteral("marimba"), QStringLiteral("Marimba"), ToneLevel::Soft},
      {QStringLiteral("bell"), QStringLiteral("Bell"), ToneLevel::Normal},
      {QStringLiteral("pulse"), QStringLiteral("Double pulse"), ToneLevel::Normal},
      {QStringLiteral("alarm"), QStringLiteral("Digital alarm"), ToneLevel::Loud},
      {QStringLiteral("siren"), QStringLiteral("Siren"), ToneLevel::Loud},
      {QStringLiteral("klaxon"), QStringLiteral("Klaxon (violent)"), ToneLevel::Violent},
      {QStringLiteral("buzzer"), QStringLiteral("Buzzer (violent)"), ToneLevel::Violent},
  };
  return list;
}

const Tone* ToneLibrary::find(const QString& id) {
  for (const Tone& tone : tones())
    if (tone.id == id) return &tone;
  return nullptr;
}

QString ToneLibrary::nameOf(const QString& soundId) {
  if (isCustom(soundId)) {
    // Paths may come from either desktop, so both separators count.
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QString path = soundId.mid(kCustomPrefix.size());
    // Section -1 is the text after the last separator: both /home/a/ring.wav and C:\a\ring.wav
    // give ring.wav.
    return QStringLiteral("Custom: ") + path.section(separators, -1);
  }
  if (const Tone* tone = find(soundId)) return tone->label;
  return QStringLiteral("Bell");
}

}  // namespace mp
