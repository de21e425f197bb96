#pragma once

#include "core/records/note.h"
#include "core/settings/settings.h"

#include <QString>

namespace mp {

// How one note is read aloud: its title, then by `noteReadMode` its first line
// ("summary") or whole body (anything but "titles"), its checklist as the
// settings ask, and a word on a drawing that is all the note holds. Trimmed.
QString noteSpeech(const Note& note, const Settings& settings);

}  // namespace mp
