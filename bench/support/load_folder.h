#pragma once

#include <QString>

namespace mp::bench {

// Fills `dir` as a long-used installation leaves its data folder: 10,000
// reminders, 5,000 notes, 2,000 events and 30,000 history entries.
void makeLoadFolder(const QString& dir);

}  // namespace mp::bench
