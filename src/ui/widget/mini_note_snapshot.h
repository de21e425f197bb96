#pragma once

#include "core/records/argb.h"
#include "core/records/note.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

// One open checklist line of a mini note, ticked by its id.
struct MiniNoteLine {
  QString id;
  QString text;
};

// A note as the widget's Notes section shows it: title, the start of the
// body, and the first open checklist lines. Done lines, drawings and the
// folder are left out.
struct MiniNoteSnapshot {
  QString title;
  QString body;
  // The card's colour; none: the theme's surface.
  std::optional<Argb> color;
  QList<MiniNoteLine> open;
};

inline constexpr qsizetype kMiniNoteLines = 4;
inline constexpr int kMiniNoteBodyLines = 3;

MiniNoteSnapshot miniNoteSnapshot(const Note& note);

}  // namespace mp
