/*
 * Turns settings, the voice pack's state and voice lists into plain values (texts, icon names,
 * flags) that the voice widgets show, without touching a widget itself. The functions keep no
 * state between calls, and chooseVoice() is the one that changes the Settings it is given.
 * Provider ids such as "builtin" and "openai" tie the parts together: they are compared as exact
 * strings in the header, the lock notes and the catalogue filter. A new provider therefore needs
 * its id spelt the same way in several places here.
 */
#include "ui/settings/narration/voice_picker_snapshot.h"

#include "core/settings/settings.h"

#include <algorithm>
#include <cmath>

namespace mp {

namespace {

// The last return takes every id that the three tests above it do not match, so a provider added
// without its own test would be shown as ElevenLabs.
QString providerWords(const QString& provider) {
  if (provider == QLatin1String("builtin")) return QStringLiteral("built-in natural voice");
  if (provider == QLatin1String("openai")) return QStringLiteral("OpenAI");
  if (provider == QLatin1String("gemini")) return QStringLiteral("Gemini");
  return QStringLiteral("ElevenLabs");
}

}  // namespace

VoiceHeaderSnapshot voiceHeaderSnapshot(const std::optional<VoiceOption>& resolved, LocalVoiceStatus pack,
                                        const std::optional<QString>& note) {
  VoiceHeaderSnapshot h;
  if (!resolved) {
    h.icon = QStringLiteral("record_voice_over");
    h.title = QStringLiteral("Using the device voice for now");
    h.subtitle = pack == LocalVoiceStatus::downloading || pack == LocalVoiceStatus::unpacking
                     ? QStringLiteral("Natural voices are on their way; read-outs switch over by themselves.")
                     : QStringLiteral("Get the free natural voices below: no account or key, and they work offline.");
  } else {
    h.icon = QStringLiteral("graphic_eq");
    h.title = QStringLiteral("Using ") + resolved->name + QStringLiteral(" (") + providerWords(resolved->provider) +
              QLatin1Char(')');
    h.subtitle = resolved->provider == QLatin1String("builtin")
                     ? QStringLiteral("Made on this device: free, private and works offline.")
                     : QStringLiteral("Natural voice. Audio is cached, so repeated phrases are instant and free.");
  }
  // The note goes after whichever subtitle was chosen, so it shows for the device voice as well as
  // for a resolved one.
  if (note) h.subtitle += QLatin1Char('\n') + *note;
  return h;
}

QList<Segment> voiceSourceSegments(const QString& voiceProvider, bool narrow) {
  // `voiceProvider` holds either a policy or a provider's id. With "gemini" neither policy
  // matches, so "chosen" becomes the selected segment.
  const QString selected =
      voiceProvider == QLatin1String("auto") || voiceProvider == QLatin1String("system") ? voiceProvider
                                                                                          : QStringLiteral("chosen");
  const QList<Segment> all{
      {.value = QStringLiteral("auto"), .label = narrow ? QStringLiteral("Best") : QStringLiteral("Best available")},
      {.value = QStringLiteral("chosen"), .label = narrow ? QStringLiteral("My pick") : QStringLiteral("Only my pick")},
      {.value = QStringLiteral("system"), .label = narrow ? QStringLiteral("Device") : QStringLiteral("Device voice")},
  };
  QList<Segment> out;
  // Each segment is copied because `all` is const. `selected` is one of the three values listed,
  // so exactly one segment ends up marked.
  for (Segment s : all) {
    s.selected = s.value == selected;
    out.append(s);
  }
  return out;
}

QString voiceProviderFor(const QString& segment, const QString& voiceKey) {
  if (segment != QLatin1String("chosen")) return segment;
  // The provider is the part of the key before the first colon: a key "openai:abc" gives "openai".
  // A key without a colon comes back whole.
  return voiceKey.section(QLatin1Char(':'), 0, 0);
}

void chooseVoice(Settings& settings, const VoiceOption& voice) {
  settings.voiceKey = voice.key();
  settings.voiceName = voice.name;
  // Left at "system", the source row would go on showing the device voice as selected after a card
  // was tapped. The other policies stay as they are.
  if (settings.voiceProvider == QLatin1String("system")) settings.voiceProvider = QStringLiteral("auto");
}

const QList<AccentChoice>& accentChoices() {
  // The list is built at the first call and lives until the program ends, so the returned
  // reference stays valid. The picker turns `value` back into a VoiceAccent and falls back to none
  // when that fails, so a misspelt value would silently store no accent.
  static const QList<AccentChoice> choices{
      {QStringLiteral("none"), QStringLiteral("Voice's own")},
      {QStringLiteral("Australian"), QStringLiteral("Australian")},
      {QStringLiteral("British"), QStringLiteral("British")},
      {QStringLiteral("American"), QStringLiteral("American")},
      {QStringLiteral("Irish"), QStringLiteral("Irish")},
      {QStringLiteral("Scottish"), QStringLiteral("Scottish")},
      {QStringLiteral("New Zealand"), QStringLiteral("New Zealand")},
  };
  return choices;
}

const QList<VoiceProviderInfo>& voiceProviders() {
  // The picker builds one gallery for each entry in this order, and later finds a gallery, its
  // voices and its lock state by the provider id given here.
  static const QList<VoiceProviderInfo> providers{
      {QStringLiteral("builtin"), QStringLiteral("Natural voices (free, on this device)")},
      {QStringLiteral("openai"), QStringLiteral("OpenAI voices")},
      {QStringLiteral("gemini"), QStringLiteral("Gemini voices")},
      {QStringLiteral("elevenlabs"), QStringLiteral("ElevenLabs voices")},
  };
  return providers;
}

VoiceGallerySnapshot voiceGallerySnapshot(const QString& provider, const QString& title, bool unlocked,
                                          const QList<VoiceOption>& voices) {
  VoiceGallerySnapshot g;
  g.title = title;
  if (!unlocked)
    g.lockNote = provider == QLatin1String("builtin") ? QStringLiteral("download them above to unlock")
                                                      : QStringLiteral("add a key in AI connections to unlock");
  VoiceGroupSnapshot female{QStringLiteral("Female"), {}};
  VoiceGroupSnapshot male{QStringLiteral("Male"), {}};
  VoiceGroupSnapshot special{QStringLiteral("Special"), {}};
  // The last branch catches whatever the first two refuse, so no voice is dropped: a female voice
  // with a speaking style goes to "Special", and so does a voice with another gender text.
  for (const VoiceOption& v : voices) {
    if (v.style.isEmpty() && v.gender == QLatin1String("female"))
      female.voices.append(v);
    else if (v.style.isEmpty() && v.gender == QLatin1String("male"))
      male.voices.append(v);
    else
      special.voices.append(v);
  }
  // The loop goes over pointers because the elements of a braced list are const: listing the
  // groups themselves would copy them and leave nothing to move from. The three locals are not
  // read again after the move.
  for (VoiceGroupSnapshot* group : {&female, &male, &special})
    if (!group->voices.isEmpty()) g.groups.append(std::move(*group));
  return g;
}

QList<VoiceOption> catalogueVoices(const QString& provider) {
  QList<VoiceOption> out;
  for (const VoiceOption& v : voiceCatalogue())
    if (v.provider == provider) out.append(v);
  return out;
}

QString previewTooltip(const QString& provider, bool unlocked) {
  if (unlocked) return QStringLiteral("Preview");
  return provider == QLatin1String("builtin") ? QStringLiteral("Download the voices first")
                                              : QStringLiteral("Add the key first");
}

QString previewText(const QString& name) {
  return QStringLiteral("Hi, I'm ") + name +
         QStringLiteral(". It's three PM. Next, your site visit at three thirty, in thirty minutes. Then gym at seven.");
}

QString previewNote(const QString& name) { return QStringLiteral("Playing ") + name + QStringLiteral("…"); }

// No error gives no note, and the picker passes that on to showNote(), which clears the "Playing"
// line.
std::optional<QString> previewOutcome(const std::optional<QString>& lastError) {
  if (!lastError) return std::nullopt;
  return QStringLiteral("Voice problem: ") + *lastError + QStringLiteral(" (the device voice was used instead).");
}

QString elevenVoicesLoaded(qsizetype count) {
  return QString::number(count) + QStringLiteral(" ElevenLabs voices loaded.");
}

QString elevenKeyLabel(bool stored) {
  return stored ? QStringLiteral("ElevenLabs key saved")
                : QStringLiteral("ElevenLabs API key (optional, the most lifelike voices)");
}

// `progress` counts only while downloading and `error` only after a failure; the other states
// ignore them. Fields that a case does not set keep the defaults of the struct, which is how a
// state goes without an icon, a bar or a button.
VoicePackSnapshot voicePackSnapshot(LocalVoiceStatus status, double progress, const std::optional<QString>& error,
                                    int packMb) {
  VoicePackSnapshot p;
  p.status = status;
  switch (status) {
    case LocalVoiceStatus::ready:
      p.icon = QStringLiteral("check_circle");
      p.text = QStringLiteral(
          "Natural voices are installed: 5 female, 5 male and Silk. Pick one below and press ▶ to hear it.");
      p.button = QStringLiteral("Remove");
      break;
    case LocalVoiceStatus::downloading:
      // The fraction is turned into whole megabytes: 0.5 of a 130 MB pack reads "65 of 130 MB".
      // Clamping first keeps a progress of 1.2 at "130 of 130 MB".
      p.text = QStringLiteral("Downloading the natural voices… %1 of %2 MB")
                   .arg(std::lround(std::clamp(progress, 0.0, 1.0) * packMb))
                   .arg(packMb);
      p.bar = true;
      p.progress = std::clamp(progress, 0.0, 1.0);
      break;
    case LocalVoiceStatus::unpacking:
      p.text = QStringLiteral("Setting up the natural voices… (about a minute)");
      p.bar = true;
      break;
    case LocalVoiceStatus::missing:
      p.icon = QStringLiteral("download");
      // The 11 voices are the 5 female, 5 male and Silk of the ready text, so the two texts have
      // to change together.
      p.text = QStringLiteral("Free natural voices: 11 human-sounding voices that run on this device. One download of "
                              "%1 MB, then they work offline.")
                   .arg(packMb);
      p.button = QStringLiteral("Download");
      break;
    case LocalVoiceStatus::failed:
      p.icon = QStringLiteral("error");
      p.text = QStringLiteral("The download stopped: ") + error.value_or(QString());
      p.button = QStringLiteral("Try again");
      break;
  }
  return p;
}

}  // namespace mp
