#pragma once

#include "core/records/record_ptrs.h"
#include "core/time/time.h"

#include <QList>
#include <QString>

#include <functional>

namespace mp {

// Where the export goes: the Downloads folder when it exists, else Documents.
// Each gives a folder path, empty when there is none; tests hand their own.
struct HistoryExportFolders {
  std::function<QString()> downloads;
  std::function<QString()> documents;
};
// The user's folders as the desktop names them.
HistoryExportFolders standardExportFolders();

struct HistoryExportResult {
  bool ok = false;
  QString path;
  int count = 0;
};

// Writes the whole history as CSV, whole or not at all (no partial file is
// left behind), replacing a file of the same name.
HistoryExportResult exportHistory(const QList<HistoryEntryPtr>& history, Time at, const HistoryExportFolders& folders);

}  // namespace mp
