#pragma once

#include "core/readout/spoken_note.h"

#include <QList>
#include <QString>

namespace mp {

// The sentences read for a batch of new phone notifications at a detail level
// ("heads", "brief", "detailed", "full"); `words` ≥ 1 limits each note's line
// to that many words, counting its app and title. Empty for no notes.
QString phoneReadOut(const QList<SpokenNote>& notes, const QString& level, int words = 0);

}  // namespace mp
