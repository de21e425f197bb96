#pragma once

#include "core/records/argb.h"

#include <QString>

#include <array>
#include <optional>

namespace mp {

struct Note;

// A paper colour of the note editor's colour menu: the stored value, which
// is how it shows in the dark theme, and its twin for the light theme.
struct NotePaper {
  const char* name;
  Argb dark;
  Argb light;
};
// "Slate" … "Graphite", in the menu's order (after "Default", which stores none).
const std::array<NotePaper, 7>& notePapers();

// The colour to paint a stored paper colour with in the current theme: a dark
// value in the light theme gives its light twin, a light value in the dark
// theme its dark twin; anything else shows as stored.
Argb paperColour(Argb stored, bool dark);

// The note editor's first pen: the colour of the note's last stroke, so a new
// stroke continues in the colour last used on it, else the default accent.
Argb firstPenColour(const Note& note);

}  // namespace mp
