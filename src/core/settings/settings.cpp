/*
 * Converts settings to and from their JSON document and answers questions that depend on several
 * fields or on the clock. One constant table pairs each key with a pointer to its field and a flag
 * for keys that stay on this computer. Reading and writing both walk that table and let overload
 * resolution on the field's type pick the conversion, so neither direction has a key list of its
 * own. Key lists are filtered from the same table, which keeps them in document order.
 */
#include "core/settings/settings.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"

#include "core/time/clock.h"

#include <algorithm>
#include <array>
#include <limits>
#include <type_traits>
#include <variant>

namespace mp {

namespace {

using Member = std::variant<bool Settings::*, std::int64_t Settings::*, double Settings::*, QString Settings::*,
                            std::optional<QString> Settings::*, std::vector<std::int64_t> Settings::*,
                            QStringList Settings::*, TextMap Settings::*, WidgetMode Settings::*,
                            std::vector<AiConfig> Settings::*, AiProvider Settings::*, ThemeMode Settings::*,
                            WidgetAnchor Settings::*, WidgetRange Settings::*, EmailOpenWith Settings::*,
                            AlertPosition Settings::*, NarrationScope Settings::*, GameSound Settings::*,
                            UpdateMode Settings::*, PowerAction Settings::*, ReadOutDetail Settings::*,
                            VoiceAccent Settings::*, VoiceHere Settings::*, AlertsHere Settings::*,
                            NoteReadMode Settings::*, DictationEngine Settings::*, NotesSort Settings::*>;

// A row holds a typed pointer to the field rather than a value, so one table serves any Settings
// object. A field of a new type needs an alternative in `Member` and matching write() and read()
// overloads; for an enumeration the two templates can supply those.
struct Field {
  std::string_view key;
  Member member;
  bool local;
};

// Names for the flag, so that each row of the table states its choice in words.
constexpr bool kLocal = true;
constexpr bool kShared = false;

// The document's key order; a key is the field's own name.
#define MP_SETTING(name, where) Field{#name, &Settings::name, where}
// The macro makes the key from the field's identifier, so renaming a field also renames its key: a
// document stored under the old name then reads as lacking it and the field falls back to its
// default. Moving a row changes the order in which keys() lists it and toJson() writes it.
constexpr std::array kFields{
    MP_SETTING(themeMode, kShared),
    MP_SETTING(accent, kShared),
    MP_SETTING(use24h, kShared),
    MP_SETTING(weekStartsMonday, kShared),
    MP_SETTING(uiScale, kLocal),
    MP_SETTING(launchAtStartup, kLocal),
    MP_SETTING(startInWidget, kLocal),
    MP_SETTING(closeToWidget, kLocal),
    MP_SETTING(widgetMode, kLocal),
    MP_SETTING(widgetDisplayId, kLocal),
    MP_SETTING(widgetAnchor, kLocal),
    MP_SETTING(widgetX, kLocal),
    MP_SETTING(widgetY, kLocal),
    MP_SETTING(widgetWidth, kLocal),
    MP_SETTING(widgetHeight, kLocal),
    MP_SETTING(widgetOpacity, kLocal),
    MP_SETTING(overlayOpacity, kLocal),
    MP_SETTING(overlayClickThrough, kLocal),
    MP_SETTING(stickyOnTop, kLocal),
    MP_SETTING(widgetRange, kShared),
    MP_SETTING(widgetShowEvents, kShared),
    MP_SETTING(widgetShowCompleted, kShared),
    MP_SETTING(widgetShowPinnedNotes, kShared),
    MP_SETTING(widgetShowProjects, kShared),
    MP_SETTING(widgetShowRoutines, kShared),
    MP_SETTING(widgetShowMeds, kShared),
    MP_SETTING(widgetShowShopping, kShared),
    MP_SETTING(shopByAisle, kShared),
    MP_SETTING(shopAutoClear, kShared),
    MP_SETTING(widgetShowTodo, kShared),
    MP_SETTING(widgetShowUpcoming, kShared),
    MP_SETTING(widgetShowEmail, kShared),
    MP_SETTING(widgetEmailMax, kShared),
    MP_SETTING(widgetEmailUnreadOnly, kShared),
    MP_SETTING(emailOpenWith, kShared),
    MP_SETTING(widgetShowClock, kShared),
    MP_SETTING(widgetCompact, kShared),
    MP_SETTING(widgetFontScale, kShared),
    MP_SETTING(widgetLocked, kLocal),
    MP_SETTING(defaultProfileId, kShared),
    MP_SETTING(defaultOffsets, kShared),
    MP_SETTING(eventProfileId, kShared),
    MP_SETTING(eventOffsets, kShared),
    MP_SETTING(masterVolume, kLocal),
    MP_SETTING(snoozePresets, kShared),
    MP_SETTING(quietHoursEnabled, kShared),
    MP_SETTING(quietStart, kShared),
    MP_SETTING(quietEnd, kShared),
    MP_SETTING(quietAllowUrgent, kShared),
    MP_SETTING(systemNotifications, kShared),
    MP_SETTING(missedAlerts, kShared),
    MP_SETTING(morningBriefing, kShared),
    MP_SETTING(morningBriefingAt, kShared),
    MP_SETTING(alertDisplayId, kLocal),
    MP_SETTING(alertPosition, kLocal),
    MP_SETTING(narrationEnabled, kShared),
    MP_SETTING(narrationEvery, kShared),
    MP_SETTING(narrationFrom, kShared),
    MP_SETTING(narrationTo, kShared),
    MP_SETTING(narrationVoice, kLocal),
    MP_SETTING(narrationRate, kShared),
    MP_SETTING(narrationVolume, kShared),
    MP_SETTING(narrationEvents, kShared),
    MP_SETTING(narrationReminders, kShared),
    MP_SETTING(narrationOverdue, kShared),
    MP_SETTING(narrationMaxItems, kShared),
    MP_SETTING(narrationScope, kShared),
    MP_SETTING(narrationSoonHours, kShared),
    MP_SETTING(narrationChime, kShared),
    MP_SETTING(narrationSkipIfEmpty, kShared),
    MP_SETTING(narrationSkipInGame, kShared),
    MP_SETTING(narrationSpeakAlerts, kShared),
    MP_SETTING(gameDetect, kShared),
    MP_SETTING(gameSound, kShared),
    MP_SETTING(gameAllowTakeover, kShared),
    MP_SETTING(gameAlertDisplayId, kLocal),
    MP_SETTING(hotkeysEnabled, kLocal),
    MP_SETTING(updateMode, kLocal),
    MP_SETTING(aiConfigs, kShared),
    MP_SETTING(aiDefault, kShared),
    MP_SETTING(aiIncludeCalendar, kShared),
    MP_SETTING(aiIncludeNotes, kShared),
    MP_SETTING(aiIncludeEmail, kShared),
    MP_SETTING(aiSpeakReplies, kShared),
    MP_SETTING(aiActWithoutAsking, kShared),
    MP_SETTING(widgetAskAi, kShared),
    MP_SETTING(readWordsPhone, kShared),
    MP_SETTING(readWordsEmail, kShared),
    MP_SETTING(readWordsAlert, kShared),
    MP_SETTING(readWordsOther, kShared),
    MP_SETTING(powerAt, kLocal),
    MP_SETTING(powerAction, kLocal),
    MP_SETTING(powerDaily, kLocal),
    MP_SETTING(powerDailyAt, kLocal),
    MP_SETTING(powerDailyAction, kLocal),
    MP_SETTING(voiceProvider, kShared),
    MP_SETTING(voiceKey, kShared),
    MP_SETTING(voicePackAuto, kLocal),
    MP_SETTING(historyKeepDays, kShared),
    MP_SETTING(readOutDetail, kShared),
    MP_SETTING(readOutsV, kLocal),
    MP_SETTING(syncServer, kLocal),
    MP_SETTING(voiceName, kShared),
    MP_SETTING(voiceAccent, kShared),
    MP_SETTING(voiceModelOpenAi, kShared),
    MP_SETTING(voiceModelGemini, kShared),
    MP_SETTING(phoneEnabled, kLocal),
    MP_SETTING(phoneWidget, kLocal),
    MP_SETTING(phoneWidgetMax, kLocal),
    MP_SETTING(phoneKeepHours, kLocal),
    MP_SETTING(phonePopup, kLocal),
    MP_SETTING(phoneSpeak, kShared),
    MP_SETTING(phoneQuietApps, kShared),
    MP_SETTING(phoneAppMode, kShared),
    MP_SETTING(phoneLan, kLocal),
    MP_SETTING(phoneClearOnPhone, kLocal),
    MP_SETTING(remoteAllow, kLocal),
    MP_SETTING(remoteName, kLocal),
    MP_SETTING(voiceHere, kLocal),
    MP_SETTING(voiceQuietUntil, kLocal),
    MP_SETTING(alertsHere, kLocal),
    MP_SETTING(projectsInShade, kLocal),
    MP_SETTING(learnHabits, kLocal),
    MP_SETTING(phoneV, kLocal),
    MP_SETTING(emailAlerts, kShared),
    MP_SETTING(emailSpeakNew, kShared),
    MP_SETTING(narrationEmails, kShared),
    MP_SETTING(noteReadMode, kShared),
    MP_SETTING(noteReadChecklist, kShared),
    MP_SETTING(noteReadDoneItems, kShared),
    MP_SETTING(noteReadPauseMs, kShared),
    MP_SETTING(noteReadOnClose, kShared),
    MP_SETTING(narrationPinnedNotes, kShared),
    MP_SETTING(noteLastReadAll, kLocal),
    MP_SETTING(dictationEngine, kLocal),
    MP_SETTING(dictationLocale, kShared),
    MP_SETTING(dictationCommands, kShared),
    MP_SETTING(dictationContinuous, kShared),
    MP_SETTING(dictationAutoPunctuation, kShared),
    MP_SETTING(notesSort, kShared),
    MP_SETTING(notesGrid, kShared),
};
#undef MP_SETTING

// Adding or removing a row breaks the build until this count is changed too. It counts rows, not
// the struct's fields, so a field declared without a row still compiles but is neither read nor
// written.
static_assert(kFields.size() == 141);
// Guards the split between local and shared keys: flipping one row's flag changes the count and
// stops the build, so a key cannot switch sides by a single slip.
static_assert(std::count_if(kFields.begin(), kFields.end(), [](const Field& f) { return f.local; }) == 48);

// ---- writing ----

Json write(bool v) { return v; }
Json write(std::int64_t v) { return v; }
Json write(double v) { return v; }
Json write(const QString& v) { return toUtf8(v); }
// An absent text is written as null instead of being left out, so the document has the key either
// way; read() turns that null back into absent.
Json write(const std::optional<QString>& v) { return v ? Json(toUtf8(*v)) : Json(nullptr); }
// This type and AiProvider carry their own name functions. Being plain functions, these two
// overloads win over the enum template below, which would otherwise accept both types.
Json write(WidgetMode v) { return toUtf8(WidgetModeX::name(v)); }
Json write(AiProvider v) { return toUtf8(AiProviderX::name(v)); }

template <class E>
  requires std::is_enum_v<E>
Json write(E v) {
  return jsonEnum(v);
}

Json write(const std::vector<std::int64_t>& v) { return Json(v); }

Json write(const QStringList& v) {
  Json out = Json::array();
  for (const QString& s : v) out.push_back(toUtf8(s));
  return out;
}

// Each pair becomes an object member, so a key that occurs twice in the list ends up as one member
// with the later value.
Json write(const TextMap& v) {
  Json out = Json::object();
  for (const auto& [key, value] : v) out[toUtf8(key)] = toUtf8(value);
  return out;
}

Json write(const std::vector<AiConfig>& v) {
  Json out = Json::array();
  for (const AiConfig& c : v) out.push_back(c.toJson());
  return out;
}

// ---- lenient reading: `in` is the member, or null when the document lacks it ----

// A JSON integer that fits a signed 64-bit value.
std::optional<std::int64_t> asInt64(const Json& j) {
  // Must come before the signed test, because is_number_integer() is also true for unsigned
  // numbers. 9223372036854775807 still fits; one more is refused here, where a plain conversion
  // would have wrapped it to a negative value.
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (j.is_number_integer()) return j.get<std::int64_t>();
  return std::nullopt;
}

// Only a JSON boolean is taken: 0, 1 or "true" leave the default in place.
void read(const Json* in, bool& v) {
  if (in && in->is_boolean()) v = in->get<bool>();
}

// An integer key does not take a real, not even 5.0.
void read(const Json* in, std::int64_t& v) {
  if (!in) return;
  if (const auto i = asInt64(*in)) v = *i;
}

// A real key takes any number.
void read(const Json* in, double& v) {
  // A whole number such as 1 is accepted and becomes 1.0, so a document that dropped the decimals
  // still reads.
  if (in && in->is_number()) v = in->get<double>();
}

void read(const Json* in, QString& v) {
  if (in && in->is_string()) v = fromUtf8(in->get_ref<const std::string&>());
}

// Anything but a text, null included, is absent.
void read(const Json* in, std::optional<QString>& v) {
  if (in && in->is_string()) {
    v = fromUtf8(in->get_ref<const std::string&>());
  } else {
    // Unlike the plain text reader, this one clears the field instead of leaving it alone. The
    // optional texts default to absent, so for a fresh Settings the result is the same.
    v.reset();
  }
}

// The counterpart of the separate write() overload: a name that fromName() does not know leaves
// the default.
void read(const Json* in, WidgetMode& v) {
  if (!in || !in->is_string()) return;
  if (const auto mode = WidgetModeX::fromName(fromUtf8(in->get_ref<const std::string&>()))) v = *mode;
}

void read(const Json* in, AiProvider& v) {
  if (!in || !in->is_string()) return;
  if (const auto provider = AiProviderX::fromName(fromUtf8(in->get_ref<const std::string&>()))) v = *provider;
}

// An enumerated key: an unknown name keeps the default.
template <class E>
  requires std::is_enum_v<E>
void read(const Json* in, E& v) {
  if (!in || !in->is_string()) return;
  if (const auto value = enumFromName<E>(in->get_ref<const std::string&>())) v = *value;
}

// An array gives its integer elements (possibly none); anything else keeps the default.
void read(const Json* in, std::vector<std::int64_t>& v) {
  if (!in || !in->is_array()) return;
  // Collected apart and moved in at the end, so stored elements replace the default list instead
  // of joining it: [5, "x", 10.0, 15] gives 5 and 15, and [] gives an empty list, not the default
  // one.
  std::vector<std::int64_t> out;
  for (const Json& e : *in) {
    if (const auto i = asInt64(e)) out.push_back(*i);
  }
  v = std::move(out);
}

// The list is replaced whatever the input, so a missing or wrong member gives an empty list. Each
// element goes through textFormOf(), so entries that are not texts are converted, not skipped.
void read(const Json* in, QStringList& v) {
  QStringList out;
  if (in && in->is_array()) {
    for (const Json& e : *in) out.push_back(textFormOf(e));
  }
  v = std::move(out);
}

// Replaces the whole map as well, with the pairs in the order the JSON object iterates them.
void read(const Json* in, TextMap& v) {
  TextMap out;
  if (in && in->is_object()) {
    for (const auto& [key, value] : in->items()) out.emplace_back(fromUtf8(key), textFormOf(value));
  }
  v = std::move(out);
}

// Stored entries keep their order, duplicates included; then every provider
// without an entry gets its default one, so `Settings::ai` always finds one.
void read(const Json* in, std::vector<AiConfig>& v) {
  // Starts empty rather than from the default configurations, otherwise those would come before
  // the stored entries and ai(), which takes the first match, would return them instead.
  std::vector<AiConfig> out;
  if (in && in->is_array()) {
    for (const Json& e : *in) {
      if (e.is_object()) out.push_back(AiConfig::fromJson(e));
    }
  }
  // Runs even when the member is missing or no array; every provider then gets its default entry,
  // in the order of kAiProviders.
  for (AiProvider p : kAiProviders) {
    if (std::none_of(out.begin(), out.end(), [p](const AiConfig& c) { return c.provider == p; })) {
      out.emplace_back(p);
    }
  }
  v = std::move(out);
}

// The views point at string literals made by the table's macro, so they stay valid for the whole
// run. `pick` is a plain function pointer, so the lambdas passed in cannot capture anything.
std::vector<std::string_view> keysWhere(bool (*pick)(const Field&)) {
  std::vector<std::string_view> out;
  for (const Field& f : kFields) {
    if (pick(f)) out.push_back(f.key);
  }
  return out;
}

}  // namespace

Settings Settings::fromJson(const Json& json) {
  Settings s;
  if (!json.is_object()) return s;
  for (const Field& f : kFields) {
    const auto it = json.find(f.key);
    const Json* in = it == json.end() ? nullptr : &*it;
    // visit() hands over the pointer with its real type, and that type selects the read()
    // overload. A missing key is still passed on, as null, because the reader for `aiConfigs` has
    // work to do then.
    std::visit([&](auto member) { read(in, s.*member); }, f.member);
  }
  return s;
}

Json Settings::toJson() const {
  Json out = Json::object();
  for (const Field& f : kFields) {
    std::visit([&](auto member) { out[std::string(f.key)] = write(this->*member); }, f.member);
  }
  return out;
}

// The start minute is quiet and the end minute is not. With the default bounds 1320 and 420 the
// range crosses midnight: minute 1380 passes the first test, 419 the second, and 420 fails both.
// With 60 and 120 the plain range applies, quiet from 60 through 119.
bool Settings::inQuietHours(Time at) const {
  if (!quietHoursEnabled) return false;
  const std::int64_t m = at.minuteOfDay();
  if (quietStart > quietEnd) return m >= quietStart || m < quietEnd;  // across midnight
  return quietStart <= m && m < quietEnd;
}

// The default of 0 lies in the past, so no separate check for "not quieted" is needed, and a quiet
// period ends by itself once the clock reaches the stored moment.
bool Settings::voiceQuietNow() const { return now().ms() < voiceQuietUntil; }

VoiceHere Settings::voiceNow() const {
  // Only `all` is lowered. Without that condition a quiet period would raise `off` to `asked` and
  // let a muted computer speak. The stored mode is left unchanged, so it applies again when the
  // period ends.
  if (voiceHere == VoiceHere::all && voiceQuietNow()) return VoiceHere::asked;
  return voiceHere;
}

// An entry for the app decides, by exact name and with its mode returned as stored; `phonePopup`
// matters only for apps without one.
QString Settings::phoneModeOf(const QString& app) const {
  for (const auto& [name, mode] : phoneAppMode) {
    if (name == app) return mode;
  }
  return phonePopup ? QStringLiteral("alert") : QStringLiteral("list");
}

// Returns a copy, so changing the result does not change the settings. When a provider has several
// entries, the earliest in the list wins.
AiConfig Settings::ai(AiProvider provider) const {
  for (const AiConfig& c : aiConfigs) {
    if (c.provider == provider) return c;
  }
  // Only a caller that emptied the list by hand gets here; the reader never leaves a gap.
  return AiConfig(provider);
}

const std::vector<std::string_view>& Settings::keys() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // returned reference.
  static const auto all = keysWhere([](const Field&) { return true; });
  return all;
}

const std::vector<std::string_view>& Settings::deviceLocalKeys() {
  static const auto local = keysWhere([](const Field& f) { return f.local; });
  return local;
}

// The match is exact and case-sensitive. A key the table does not have gives false, the same
// answer as a shared key.
bool Settings::isDeviceLocal(std::string_view key) {
  const auto& local = deviceLocalKeys();
  return std::find(local.begin(), local.end(), key) != local.end();
}

}  // namespace mp
