#pragma once

#include "core/ai/ai_config.h"
#include "core/json/json.h"
#include "core/settings/settings_enums.h"
#include "core/settings/widget_mode.h"
#include "core/time/time.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace mp {

// Text keys to text values in insertion order (the order is kept in the document).
using TextMap = std::vector<std::pair<QString, QString>>;

// The user's settings: one public field per key of the settings document, in
// document order, each initialised to its default. Times of day are minutes
// after midnight; instants are milliseconds since the epoch, 0 meaning none.
// An enumerated key holds one of its stored names; an unknown name reads as the default.
// No value is range-checked here: the code that reads a key applies its own floors.
struct Settings {
  ThemeMode themeMode = ThemeMode::dark;
  std::int64_t accent = 0xFF6C8CFF;
  bool use24h = false;
  bool weekStartsMonday = true;
  double uiScale = 1.0;
  bool launchAtStartup = true;
  bool startInWidget = true;
  bool closeToWidget = true;
  WidgetMode widgetMode = WidgetMode::sticky;
  std::optional<QString> widgetDisplayId;
  WidgetAnchor widgetAnchor = WidgetAnchor::topRight;
  double widgetX = 0.0;
  double widgetY = 0.0;
  double widgetWidth = 320.0;
  double widgetHeight = 460.0;
  double widgetOpacity = 0.96;
  double overlayOpacity = 0.82;
  bool overlayClickThrough = true;
  bool stickyOnTop = false;
  WidgetRange widgetRange = WidgetRange::today;
  bool widgetShowEvents = true;
  bool widgetShowCompleted = false;
  bool widgetShowPinnedNotes = true;
  bool widgetShowProjects = true;
  bool widgetShowRoutines = true;
  bool widgetShowMeds = true;
  bool widgetShowShopping = true;
  bool shopByAisle = true;
  bool shopAutoClear = true;
  bool widgetShowTodo = true;
  bool widgetShowUpcoming = true;
  bool widgetShowEmail = true;
  std::int64_t widgetEmailMax = 3;
  bool widgetEmailUnreadOnly = true;
  EmailOpenWith emailOpenWith = EmailOpenWith::web;
  bool widgetShowClock = true;
  bool widgetCompact = false;
  double widgetFontScale = 1.0;
  bool widgetLocked = false;
  QString defaultProfileId = QStringLiteral("p_standard");
  std::vector<std::int64_t> defaultOffsets{0};
  QString eventProfileId = QStringLiteral("p_gentle");
  std::vector<std::int64_t> eventOffsets{15};
  double masterVolume = 1.0;
  std::vector<std::int64_t> snoozePresets{5, 10, 15, 30, 60};
  bool quietHoursEnabled = false;
  std::int64_t quietStart = 1320;
  std::int64_t quietEnd = 420;
  bool quietAllowUrgent = true;
  bool systemNotifications = true;
  bool missedAlerts = true;
  bool morningBriefing = false;
  std::int64_t morningBriefingAt = 480;
  std::optional<QString> alertDisplayId;
  AlertPosition alertPosition = AlertPosition::widget;
  bool narrationEnabled = false;
  std::int64_t narrationEvery = 60;
  std::int64_t narrationFrom = 480;
  std::int64_t narrationTo = 1260;
  std::optional<QString> narrationVoice;
  double narrationRate = 1.0;
  double narrationVolume = 0.9;
  bool narrationEvents = true;
  bool narrationReminders = true;
  bool narrationOverdue = true;
  std::int64_t narrationMaxItems = 4;
  NarrationScope narrationScope = NarrationScope::today;
  std::int64_t narrationSoonHours = 3;
  bool narrationChime = true;
  bool narrationSkipIfEmpty = true;
  bool narrationSkipInGame = true;
  bool narrationSpeakAlerts = false;
  bool gameDetect = true;
  GameSound gameSound = GameSound::soft;
  bool gameAllowTakeover = false;
  std::optional<QString> gameAlertDisplayId;
  bool hotkeysEnabled = true;
  UpdateMode updateMode = UpdateMode::automatic;
  std::vector<AiConfig> aiConfigs = AiConfig::defaults();
  AiProvider aiDefault = AiProvider::claude;
  bool aiIncludeCalendar = true;
  bool aiIncludeNotes = true;
  bool aiIncludeEmail = true;
  bool aiSpeakReplies = false;
  bool aiActWithoutAsking = false;
  bool widgetAskAi = true;
  std::int64_t readWordsPhone = 1;
  std::int64_t readWordsEmail = 1;
  std::int64_t readWordsAlert = 1;
  std::int64_t readWordsOther = 1;
  std::int64_t powerAt = 0;
  PowerAction powerAction = PowerAction::shutdown;
  bool powerDaily = false;
  std::int64_t powerDailyAt = 1410;
  PowerAction powerDailyAction = PowerAction::shutdown;
  QString voiceProvider = QStringLiteral("auto");
  QString voiceKey = QStringLiteral("builtin:af_heart:");
  bool voicePackAuto = true;
  std::int64_t historyKeepDays = 0;
  ReadOutDetail readOutDetail = ReadOutDetail::brief;
  std::int64_t readOutsV = 0;
  QString syncServer;
  QString voiceName;
  VoiceAccent voiceAccent = VoiceAccent::none;
  QString voiceModelOpenAi;
  QString voiceModelGemini;
  bool phoneEnabled = true;
  bool phoneWidget = true;
  std::int64_t phoneWidgetMax = 3;
  std::int64_t phoneKeepHours = 24;
  bool phonePopup = false;
  bool phoneSpeak = true;
  QStringList phoneQuietApps;
  TextMap phoneAppMode;
  bool phoneLan = false;
  bool phoneClearOnPhone = true;
  bool remoteAllow = true;
  QString remoteName;
  VoiceHere voiceHere = VoiceHere::all;
  std::int64_t voiceQuietUntil = 0;
  AlertsHere alertsHere = AlertsHere::asSet;
  bool projectsInShade = true;
  bool learnHabits = true;
  std::int64_t phoneV = 0;
  bool emailAlerts = true;
  bool emailSpeakNew = true;
  bool narrationEmails = true;
  NoteReadMode noteReadMode = NoteReadMode::full;
  bool noteReadChecklist = true;
  bool noteReadDoneItems = false;
  std::int64_t noteReadPauseMs = 900;
  bool noteReadOnClose = false;
  bool narrationPinnedNotes = false;
  std::int64_t noteLastReadAll = 0;
  DictationEngine dictationEngine = DictationEngine::automatic;
  std::optional<QString> dictationLocale;
  bool dictationCommands = true;
  bool dictationContinuous = true;
  bool dictationAutoPunctuation = true;
  NotesSort notesSort = NotesSort::updated;
  bool notesGrid = true;

  // Lenient: starts from the defaults; a member that is missing, null or of the
  // wrong kind keeps its default, bad list elements are dropped, and every AI
  // provider missing from `aiConfigs` is appended. A non-object reads as defaults.
  static Settings fromJson(const Json& json);
  // The 141-member document in key order; reals written as reals, absent optional texts as null.
  Json toJson() const;

  // Whether `at` falls in quiet hours (local time of day; equal bounds are never quiet).
  bool inQuietHours(Time at) const;
  // Whether the voice is quieted at this moment (before `voiceQuietUntil`).
  bool voiceQuietNow() const;
  // The voice mode in effect here: `voiceHere`, except that all is asked while quieted.
  VoiceHere voiceNow() const;
  // How notifications of a phone app are handled: "alert", "list", "todo" or "hide".
  QString phoneModeOf(const QString& app) const;
  // The first configuration of `provider` in `aiConfigs`.
  AiConfig ai(AiProvider provider) const;

  // Every key of the document, in document order.
  static const std::vector<std::string_view>& keys();
  // The keys that describe this computer only: never sent to, nor taken from, another device.
  static const std::vector<std::string_view>& deviceLocalKeys();
  static bool isDeviceLocal(std::string_view key);

  bool operator==(const Settings&) const = default;
};

}  // namespace mp
