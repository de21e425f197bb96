/*
 * Holds the fixed table of voices and builds the key under which a choice is stored.
 * voiceCatalogue fills the table once through the entry helper. VoiceChoice searches it from front
 * to back, both to match the stored key and to find a replacement, so the order of the rows
 * decides which voice wins.
 */
#include "core/voice/voice_option.h"

namespace mp {

QString VoiceOption::key() const {
  // A plain voice keeps the trailing colon, as in "openai:shimmer:", while the styled voice with
  // the same id becomes "openai:shimmer:Velvet". Without the name both would share one key and the
  // search would stop at the plain row. Changing an id, or the name of a styled voice, makes
  // choices already stored stop matching.
  return provider + QLatin1Char(':') + id + QLatin1Char(':') + (style.isEmpty() ? QString() : name);
}

namespace {

const QString kSultry = QStringLiteral(
    "Speak slowly in a low, smooth, warm and sultry voice: relaxed, intimate and confident, with gentle pauses.");

// The values in the braces fill VoiceOption by position, so their order must follow its members. A
// row that leaves out the style counts as a plain voice, which the automatic choice looks for.
VoiceOption entry(const char* provider, const char* id, const char* name, const char* gender, const QString& description,
                  const QString& style = {}, double speed = 1.0) {
  return {QString::fromUtf8(provider), QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(gender),
          description, style, speed};
}

// Some descriptions hold a middle dot, which is not ASCII, so the bytes are decoded as UTF-8.
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

const QList<VoiceOption>& voiceCatalogue() {
  // A plain row put ahead of others with the same provider and gender becomes the automatic
  // choice. As it stands, that is Nova or Onyx for OpenAI and Kore or Charon for Gemini.
  static const QList<VoiceOption> catalogue{
      entry("builtin", "af_heart", "Heart", "female", text("Warm and natural · US")),
      entry("builtin", "af_bella", "Bella", "female", text("Rich and expressive · US")),
      entry("builtin", "af_sarah", "Sarah", "female", text("Clear and friendly · US")),
      entry("builtin", "bf_emma", "Emma", "female", text("Soft and polished · UK")),
      entry("builtin", "bf_isabella", "Isabella", "female", text("Bright and lively · UK")),
      entry("builtin", "am_michael", "Michael", "male", text("Warm and steady · US")),
      entry("builtin", "am_fenrir", "Fenrir", "male", text("Deep and strong · US")),
      entry("builtin", "am_puck", "Puck", "male", text("Upbeat and friendly · US")),
      entry("builtin", "bm_george", "George", "male", text("Classic and calm · UK")),
      entry("builtin", "bm_fable", "Fable", "male", text("Smooth storyteller · UK")),
      entry("builtin", "af_nicole", "Silk", "female", text("Soft, breathy, slow"), QStringLiteral("sultry"), 0.9),
      entry("openai", "nova", "Nova", "female", text("Bright and friendly")),
      entry("openai", "coral", "Coral", "female", text("Warm and upbeat")),
      entry("openai", "shimmer", "Shimmer", "female", text("Soft and clear")),
      entry("openai", "sage", "Sage", "female", text("Calm and thoughtful")),
      entry("openai", "marin", "Marin", "female", text("Natural and relaxed")),
      entry("openai", "onyx", "Onyx", "male", text("Deep and confident")),
      entry("openai", "ash", "Ash", "male", text("Clear and friendly")),
      entry("openai", "echo", "Echo", "male", text("Smooth and steady")),
      entry("openai", "cedar", "Cedar", "male", text("Natural and warm")),
      entry("openai", "verse", "Verse", "male", text("Expressive")),
      entry("openai", "shimmer", "Velvet", "female", text("Smooth, sultry and slow"), kSultry),
      entry("gemini", "Kore", "Kore", "female", text("Firm and clear")),
      entry("gemini", "Aoede", "Aoede", "female", text("Breezy and light")),
      entry("gemini", "Leda", "Leda", "female", text("Youthful")),
      entry("gemini", "Zephyr", "Zephyr", "female", text("Bright")),
      entry("gemini", "Callirrhoe", "Callirrhoe", "female", text("Easy-going")),
      entry("gemini", "Charon", "Charon", "male", text("Informative")),
      entry("gemini", "Puck", "Puck", "male", text("Upbeat")),
      entry("gemini", "Fenrir", "Fenrir", "male", text("Excitable")),
      entry("gemini", "Orus", "Orus", "male", text("Firm")),
      entry("gemini", "Iapetus", "Iapetus", "male", text("Clear")),
      entry("gemini", "Despina", "Satin", "female", text("Smooth, sultry and slow"), kSultry),
  };
  // VoiceChoice::resolve holds a pointer to a row while it searches, which relies on the list
  // staying unchanged.
  return catalogue;
}

}  // namespace mp
