/*
 * Prepares the settings for reading notes aloud and for dictation as lists with their current
 * choice, and reads and writes the on/off settings by a text key. The getter and the setter share
 * one lookup, notesVoiceField(). Its keys and those of notesVoiceSwitchTexts() must match, so a
 * new switch needs an entry in both tables.
 */
#include "ui/settings/notes_voice/notes_voice_snapshot.h"

#include "core/settings/settings.h"

#include <cmath>

namespace mp {

namespace {

// One template serves reading and writing: for const Settings the return type becomes a pointer to
// const bool, otherwise a pointer to bool. An unknown key gives null, which both callers check.
template <typename S>
auto notesVoiceField(S& s, const QString& key) -> decltype(&s.noteReadChecklist) {
  static const QList<std::pair<QString, bool Settings::*>> fields = {
      {QStringLiteral("noteReadChecklist"), &Settings::noteReadChecklist},
      {QStringLiteral("noteReadDoneItems"), &Settings::noteReadDoneItems},
      {QStringLiteral("noteReadOnClose"), &Settings::noteReadOnClose},
      {QStringLiteral("narrationPinnedNotes"), &Settings::narrationPinnedNotes},
      {QStringLiteral("dictationCommands"), &Settings::dictationCommands},
      {QStringLiteral("dictationContinuous"), &Settings::dictationContinuous},
      {QStringLiteral("dictationAutoPunctuation"), &Settings::dictationAutoPunctuation},
  };
  for (const auto& [name, field] : fields)
    if (name == key) return &(s.*field);
  return nullptr;
}

}  // namespace

QString notesPauseText(double milliseconds) {
  // Rounds to a tenth of a second: 1250 ms becomes 12.5 tenths, rounds to 13 and reads "1.3 s".
  // The fixed format keeps the decimal, so 2000 ms reads "2.0 s".
  return QString::number(std::round(milliseconds / 100.0) / 10.0, 'f', 1) + QStringLiteral(" s");
}

NotesVoiceSnapshot notesVoiceSnapshot(const Settings& s, const QList<RecognitionLocale>& locales) {
  NotesVoiceSnapshot n;
  const std::pair<NoteReadMode, const char*> modes[] = {
      {NoteReadMode::titles, "Titles"}, {NoteReadMode::summary, "First lines"}, {NoteReadMode::full, "Everything"}};
  for (const auto& [value, label] : modes)
    n.readMode.append({settingText(value), QString::fromLatin1(label), {}, s.noteReadMode == value});
  n.pauseText = notesPauseText(double(s.noteReadPauseMs));
  // There is no system voice typing on this desktop: "auto" is the built-in
  // recogniser, and "voiceTyping" stays a stored value that other devices use.
  const std::pair<DictationEngine, const char*> engines[] = {
      {DictationEngine::automatic, "Best for this device"},
      {DictationEngine::voiceTyping, "System voice typing (not on this desktop)"},
      {DictationEngine::builtIn, "Built-in recogniser"}};
  for (const auto& [value, label] : engines) {
    // The size before the append is the index this entry is about to get, so the test has to come
    // first.
    if (s.dictationEngine == value) n.engine = int(n.engines.size());
    n.engines.append({settingText(value), QString::fromUtf8(label)});
  }
  // The entry without an id comes first, so the locales start at index 1. A stored locale that is
  // not in `locales` matches nothing and leaves `n.language` at its initial value.
  n.languages.append({std::nullopt, QStringLiteral("Device language")});
  for (const RecognitionLocale& l : locales) {
    if (s.dictationLocale == l.id) n.language = int(n.languages.size());
    n.languages.append({l.id, l.name.isEmpty() ? l.id : l.name});
  }
  return n;
}

const QList<NotesVoiceSwitchText>& notesVoiceSwitchTexts() {
  static const QList<NotesVoiceSwitchText> texts = {
      {"noteReadChecklist", "Include checklists", ""},
      {"noteReadDoneItems", "Include ticked-off items", ""},
      {"noteReadOnClose", "Read each note aloud when I finish it", ""},
      {"narrationPinnedNotes", "Include pinned notes in read-outs", ""},
      {"dictationCommands", "Spoken commands",
       "\"new line\", \"new paragraph\", \"new item\" (adds a checklist line), \"full stop\", \"comma\", "
       "\"question mark\"."},
      {"dictationContinuous", "Keep listening through pauses", ""},
      {"dictationAutoPunctuation", "Automatic punctuation", ""},
  };
  return texts;
}

// An unknown key reads as off.
bool notesVoiceSwitch(const Settings& settings, const QString& key) {
  const bool* field = notesVoiceField(settings, key);
  return field && *field;
}

// The result tells whether the key was known, not the state of the switch; with an unknown key the
// settings stay unchanged.
bool setNotesVoiceSwitch(Settings& settings, const QString& key, bool on) {
  bool* field = notesVoiceField(settings, key);
  if (!field) return false;
  *field = on;
  return true;
}

QString notesVoiceHint() {
  return QStringLiteral(
      "On this desktop dictation uses the built-in recogniser: it shows live text as you speak, types into the box "
      "you started it from and understands the spoken commands.");
}

}  // namespace mp
