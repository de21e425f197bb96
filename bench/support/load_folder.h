#pragma once

#include "core/time/time.h"

#include <QString>

namespace mp::bench {

// Fills `dir` as a long-used installation leaves it: 10,000 reminders, 5,000
// notes, 2,000 events and 30,000 history entries.
void makeLoadFolder(const QString& dir);

// When the first of the folder's reminders is due; one a minute follows.
Time loadFolderStart();

}  // namespace mp::bench
