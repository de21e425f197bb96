#pragma once

#include "core/enum_names.h"

namespace mp {

// The settings that take one of a fixed set of names. Each enumerator is
// named after its stored text, except where that text is no identifier
// ("auto", "3days", "New Zealand"); the tables below hold the stored texts.

#define MP_SETTING_ENUM_NAMES(E, N, ...)                                  \
  template <>                                                             \
  struct EnumNames<E> {                                                   \
    static constexpr std::string_view type = #E;                          \
    static constexpr std::array<std::string_view, N> names{__VA_ARGS__}; \
  }

// Colour scheme of every view.
enum class ThemeMode { dark, light, system };
MP_SETTING_ENUM_NAMES(ThemeMode, 3, "dark", "light", "system");

// Where the widget sits on its display; `custom` is the dragged-to point.
enum class WidgetAnchor { topLeft, topCenter, topRight, bottomLeft, bottomRight, center, custom };
MP_SETTING_ENUM_NAMES(WidgetAnchor, 7, "topLeft", "topCenter", "topRight", "bottomLeft", "bottomRight", "center",
                      "custom");

// How far the widget's agenda reaches.
enum class WidgetRange { today, threeDays, week };
MP_SETTING_ENUM_NAMES(WidgetRange, 3, "today", "3days", "week");

// Where a mail opens: its web-mail page or the app's own reader.
enum class EmailOpenWith { web, pindle };
MP_SETTING_ENUM_NAMES(EmailOpenWith, 2, "web", "pindle");

// Where an alert shows: inside the widget, or at one of the widget's anchors.
enum class AlertPosition { widget, topLeft, topCenter, topRight, bottomLeft, bottomRight, center, custom };
MP_SETTING_ENUM_NAMES(AlertPosition, 8, "widget", "topLeft", "topCenter", "topRight", "bottomLeft", "bottomRight",
                      "center", "custom");

// What a spoken summary covers.
enum class NarrationScope { today, soon, week };
MP_SETTING_ENUM_NAMES(NarrationScope, 3, "today", "soon", "week");

// An alert's sound while a game is in front.
enum class GameSound { mute, soft, normal };
MP_SETTING_ENUM_NAMES(GameSound, 3, "mute", "soft", "normal");

// How updates are fetched.
enum class UpdateMode { automatic, ask, off };
MP_SETTING_ENUM_NAMES(UpdateMode, 3, "auto", "ask", "off");

// What a power timer or a remote command can do to this computer.
enum class PowerAction { shutdown, restart, sleep, hibernate, lock, signOut, screenOff };
MP_SETTING_ENUM_NAMES(PowerAction, 7, "shutdown", "restart", "sleep", "hibernate", "lock", "signOut", "screenOff");

// Detail of mail and phone read-outs.
enum class ReadOutDetail { heads, brief, detailed, full };
MP_SETTING_ENUM_NAMES(ReadOutDetail, 4, "heads", "brief", "detailed", "full");

// Accent asked of cloud voices; `none` is the voice's own.
enum class VoiceAccent { none, Australian, British, American, Irish, Scottish, NewZealand };
MP_SETTING_ENUM_NAMES(VoiceAccent, 7, "none", "Australian", "British", "American", "Irish", "Scottish",
                      "New Zealand");

// Voice on this computer: everything, only what the user asks for, or muted.
enum class VoiceHere { all, asked, off };
MP_SETTING_ENUM_NAMES(VoiceHere, 3, "all", "asked", "off");

// Alert level on this computer.
enum class AlertsHere { asSet, gentle, silent, off };
MP_SETTING_ENUM_NAMES(AlertsHere, 4, "asSet", "gentle", "silent", "off");

// How much of a note is read aloud.
enum class NoteReadMode { titles, summary, full };
MP_SETTING_ENUM_NAMES(NoteReadMode, 3, "titles", "summary", "full");

// The dictation engine; `automatic` picks one.
enum class DictationEngine { automatic, voiceTyping, builtIn };
MP_SETTING_ENUM_NAMES(DictationEngine, 3, "auto", "voiceTyping", "builtIn");

// Order of the notes list.
enum class NotesSort { updated, created, title };
MP_SETTING_ENUM_NAMES(NotesSort, 3, "updated", "created", "title");

#undef MP_SETTING_ENUM_NAMES

// The stored text of a setting's value, as a QString.
template <class E>
QString settingText(E value) {
  const std::string_view name = enumName(value);
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// The value stored as `text`, or nullopt for a text the setting does not have.
template <class E>
std::optional<E> settingFromText(const QString& text) {
  return enumFromName<E>(text.toStdString());
}

}  // namespace mp
