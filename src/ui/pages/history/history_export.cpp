/*
 * Turns the history into CSV and saves it in the first of two folders that exists. The folder
 * lookups are passed in as functions, and a failure at any step returns the default result, with
 * ok false and an empty path.
 */
#include "ui/pages/history/history_export.h"

#include "ui/pages/history/history_snapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace mp {

namespace {
QString existing(const std::function<QString()>& lookup) {
  // Calling an empty std::function throws, so an unset lookup counts as no folder.
  if (!lookup) return {};
  const QString folder = lookup();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}
}  // namespace

HistoryExportFolders standardExportFolders() {
  return HistoryExportFolders{
      .downloads = [] { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); },
      .documents = [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); },
  };
}

HistoryExportResult exportHistory(const QList<HistoryEntryPtr>& history, Time at, const HistoryExportFolders& folders) {
  QString folder = existing(folders.downloads);
  if (folder.isEmpty()) folder = existing(folders.documents);
  if (folder.isEmpty()) return {};
  const QString path = folder + QLatin1Char('/') + historyExportName(at);
  // QSaveFile writes to a temporary file and only commit puts it under the real name, so a failed
  // write leaves an older export as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  const QByteArray bytes = historyCsv(history);
  if (file.write(bytes) != bytes.size() || !file.commit()) return {};
  return {.ok = true, .path = path, .count = static_cast<int>(history.size())};
}

}  // namespace mp
