/*
 * Holds the fixed table of paper colours and finds a stored colour's twin for the current theme by
 * exact match, with one pass over the table.
 */
#include "ui/pages/notes/note_paper.h"

#include "core/records/note.h"

namespace mp {

namespace {
constexpr Argb kDefaultPen = 0xFF6C8CFF;
}  // namespace

const std::array<NotePaper, 7>& notePapers() {
  static constexpr std::array<NotePaper, 7> papers{{
      {"Slate", 0xFF1D2130, 0xFFFFFFFF},
      {"Lavender", 0xFF2B2440, 0xFFEDE7FF},
      {"Mint", 0xFF1E3330, 0xFFE3F6EF},
      {"Sand", 0xFF3A2E1C, 0xFFFFF3D9},
      {"Rose", 0xFF3A1F2A, 0xFFFFE4EA},
      {"Sky", 0xFF1C2D3F, 0xFFE2F0FF},
      {"Graphite", 0xFF2E2E2E, 0xFFF0F0F0},
  }};
  return papers;
}

Argb paperColour(Argb stored, bool dark) {
  for (const NotePaper& p : notePapers()) {
    // Slate stored as 0xFF1D2130 gives 0xFFFFFFFF here; a colour outside the table falls through
    // unchanged.
    if (!dark && stored == p.dark) return p.light;
    if (dark && stored == p.light) return p.dark;
  }
  return stored;
}

Argb firstPenColour(const Note& note) { return note.strokes.isEmpty() ? kDefaultPen : note.strokes.last().c; }

}  // namespace mp
