/*
 * Derives the settings for a Kokoro speaker from its name: the id is the name's position in a
 * table, the lexicon follows from the first letter, and the language follows from the lexicon
 * file.
 */
#include "core/voice/kokoro_speakers.h"

#include <array>
#include <string_view>

namespace mp {
namespace {

// In the model's order: the position is the speaker id.
constexpr std::array<std::u16string_view, 28> kSpeakers = {
    u"af_alloy",  u"af_aoede",  u"af_bella",  u"af_heart",  u"af_jessica", u"af_kore",    u"af_nicole",
    u"af_nova",   u"af_river",  u"af_sarah",  u"af_sky",    u"am_adam",    u"am_echo",    u"am_eric",
    u"am_fenrir", u"am_liam",   u"am_michael", u"am_onyx",  u"am_puck",    u"am_santa",   u"bf_alice",
    u"bf_emma",   u"bf_isabella", u"bf_lily", u"bm_daniel", u"bm_fable",   u"bm_george",  u"bm_lewis",
};
// Index of "af_heart", counted from 0; it must move along if the table's order changes.
constexpr int kDefaultSpeaker = 3;

}  // namespace

int kokoroSpeakerId(const QString& speaker) {
  // A view of the string's own UTF-16 data, so comparing makes no copies.
  const std::u16string_view name(reinterpret_cast<const char16_t*>(speaker.utf16()), speaker.size());
  for (std::size_t i = 0; i < kSpeakers.size(); ++i)
    if (kSpeakers[i] == name) return static_cast<int>(i);
  return kDefaultSpeaker;
}

QString kokoroLexicon(const QString& speaker) {
  return speaker.startsWith(u'b') ? QStringLiteral("lexicon-gb-en.txt") : QStringLiteral("lexicon-us-en.txt");
}

QString kokoroLanguage(const QString& lexicon) {
  return lexicon.contains(u"gb") ? QStringLiteral("en") : QStringLiteral("en-us");
}

}  // namespace mp
