#pragma once

#include "core/ports/recogniser.h"
#include "ui/kit/segmented_choice.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

struct Settings;

struct NotesVoiceChoice {
  std::optional<QString> value;  // none: the device language
  QString label;
};

// What the notes voice section shows, from the live settings and the
// recogniser's locales (empty until it answers, or when it cannot).
struct NotesVoiceSnapshot {
  QList<Segment> readMode;
  QString pauseText;  // "0.9 s"
  QList<NotesVoiceChoice> engines;
  int engine = 0;
  QList<NotesVoiceChoice> languages;  // "Device language" first
  int language = 0;                   // "Device language" for a locale not listed
};
NotesVoiceSnapshot notesVoiceSnapshot(const Settings& settings, const QList<RecognitionLocale>& locales);

// The pause in seconds to one decimal: 900 → "0.9 s".
QString notesPauseText(double milliseconds);

// The section's switches by their setting's key, with their texts.
struct NotesVoiceSwitchText {
  const char* key;
  const char* title;
  const char* subtitle;
};
const QList<NotesVoiceSwitchText>& notesVoiceSwitchTexts();
bool notesVoiceSwitch(const Settings& settings, const QString& key);
bool setNotesVoiceSwitch(Settings& settings, const QString& key, bool on);

// The hint under the dictation group.
QString notesVoiceHint();

}  // namespace mp
