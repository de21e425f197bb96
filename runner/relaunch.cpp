/*
 * Derives the program to start from the folder of the running one, and starts it as a detached
 * process.
 */
#include "runner/relaunch.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace mp::runner {

QString relaunchTarget(const QString& programFolder) {
  // Links are resolved first, so the real folder counts: /opt/x/versions/7 leads up to /opt/x and
  // gives /opt/x/current/MirelPindle.
  QDir versions(QFileInfo(programFolder).canonicalFilePath());
  if (!versions.cdUp() || versions.dirName() != u"versions") return {};
  QDir root(versions);
  if (!root.cdUp()) return {};
  const QString target = root.filePath(QStringLiteral("current/MirelPindle"));
  const QFileInfo info(target);
  return info.isFile() && info.isExecutable() ? target : QString();
}

bool relaunch(const QString& programFolder) {
  const QString target = relaunchTarget(programFolder);
  return !target.isEmpty() && QProcess::startDetached(target, {});
}

}  // namespace mp::runner
