#pragma once

#include "core/voice/local_voice_status.h"
#include "core/voice/voice_option.h"
#include "ui/kit/segmented_choice.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

struct Settings;

// The tile at the top of the voice group: which voice would speak now.
struct VoiceHeaderSnapshot {
  QString icon;  // a sound wave for a voice, a speaking person for the device voice
  QString title;
  QString subtitle;  // with the note on its own line when there is one
};
VoiceHeaderSnapshot voiceHeaderSnapshot(const std::optional<VoiceOption>& resolved, LocalVoiceStatus pack,
                                        const std::optional<QString>& note);

// "Best available" / "Only my pick" / "Device voice" ("Best", "My pick",
// "Device" when `narrow`); "chosen" is selected for a provider's name.
QList<Segment> voiceSourceSegments(const QString& voiceProvider, bool narrow);
// What choosing a segment stores in `voiceProvider`: "auto" and "system" as
// they are, "chosen" the provider of the chosen voice's key.
QString voiceProviderFor(const QString& segment, const QString& voiceKey);
// A tapped card stores its voice, and a policy of the device voice only
// becomes the best available, in the same change.
void chooseVoice(Settings& settings, const VoiceOption& voice);

struct AccentChoice {
  QString value;
  QString label;
};
// "Voice's own" (none), then the six accents.
const QList<AccentChoice>& accentChoices();

// The four providers in the picker's order, with their gallery titles.
struct VoiceProviderInfo {
  QString provider;
  QString title;
};
const QList<VoiceProviderInfo>& voiceProviders();

// One provider's voices in three groups, each keeping the given order:
// "Female" and "Male" without a speaking style, "Special" for the rest.
struct VoiceGroupSnapshot {
  QString name;
  QList<VoiceOption> voices;
};
struct VoiceGallerySnapshot {
  QString title;
  QString lockNote;  // while locked: how to unlock; empty when unlocked
  QList<VoiceGroupSnapshot> groups;  // only groups with voices
};
VoiceGallerySnapshot voiceGallerySnapshot(const QString& provider, const QString& title, bool unlocked,
                                          const QList<VoiceOption>& voices);
// The catalogue's voices of one provider, in catalogue order.
QList<VoiceOption> catalogueVoices(const QString& provider);

// The play button's tooltip: why it is off while locked, else "Preview".
QString previewTooltip(const QString& provider, bool unlocked);
// What a preview says.
QString previewText(const QString& name);
QString previewNote(const QString& name);  // "Playing <name>…"
// The note after a preview: the cloud voice's failure, or none.
std::optional<QString> previewOutcome(const std::optional<QString>& lastError);
// "N ElevenLabs voices loaded."
QString elevenVoicesLoaded(qsizetype count);
QString elevenKeyLabel(bool stored);

// The offline voice pack card.
struct VoicePackSnapshot {
  LocalVoiceStatus status = LocalVoiceStatus::missing;
  QString icon;  // none while downloading or unpacking
  QString text;
  bool bar = false;                 // a progress bar under the text
  std::optional<double> progress;   // none: a bar that runs without a value
  QString button;                   // "Download", "Try again", "Remove" or none
};
VoicePackSnapshot voicePackSnapshot(LocalVoiceStatus status, double progress, const std::optional<QString>& error,
                                    int packMb);
// From this width of the card on, icon, text and button share one line.
constexpr int kVoicePackOneRow = 440;

}  // namespace mp
