/*
 * Tells from the folders on disk whether the running copy can be switched to another version, and
 * derives the start path from that. Each call looks at the disk afresh.
 */
#include "platform/updater/self_updating_layout.h"

#include <QDir>
#include <QFileInfo>

namespace mp {

std::optional<QString> selfUpdatingRoot(const QString& programFolder) {
  const QString running = QFileInfo(programFolder).canonicalFilePath();
  if (running.isEmpty()) return std::nullopt;
  QDir versions(running);
  if (!versions.cdUp() || versions.dirName() != u"versions") return std::nullopt;
  QDir root(versions);
  if (!root.cdUp()) return std::nullopt;
  const QFileInfo current(root.filePath(QStringLiteral("current")));
  // For a program in /r/versions/1.2, /r/current must resolve to that very folder; once it points
  // at 1.3, the copy still running gets no root.
  if (!current.isSymLink() || current.canonicalFilePath() != running) return std::nullopt;
  if (!QFileInfo(root.path()).isWritable() || !QFileInfo(versions.path()).isWritable()) return std::nullopt;
  return root.path();
}

QString launcherPath(const QString& programFolder) {
  if (const std::optional<QString> root = selfUpdatingRoot(programFolder))
    return QDir(*root).filePath(QStringLiteral("current/MirelPindle"));
  return QDir(programFolder).filePath(QStringLiteral("MirelPindle"));
}

}  // namespace mp
