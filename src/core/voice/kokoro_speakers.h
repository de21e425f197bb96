#pragma once

#include <QString>

namespace mp {

// The model's speaker id for a speaker name; "af_heart" (3) for an unknown one.
int kokoroSpeakerId(const QString& speaker);

// British speakers' names start with "b": they get the British lexicon.
QString kokoroLexicon(const QString& speaker);

// The phonemizer language of a lexicon file: "en" for the British one, else "en-us".
QString kokoroLanguage(const QString& lexicon);

}  // namespace mp
