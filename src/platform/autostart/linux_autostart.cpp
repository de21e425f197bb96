/*
 * Keeps the desktop entry file in step with the launch-at-startup setting. apply() either removes
 * the file or rewrites it whole, with the command line built by execValue(). Failures go to stderr
 * and are not reported to the caller.
 */
#include "platform/autostart/linux_autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace mp {

namespace {
void fail(const QString& reason) { std::fprintf(stderr, "launch at startup failed: %s\n", qPrintable(reason)); }
}  // namespace

LinuxAutostart::LinuxAutostart(QString configHome, QString executable)
    : _configHome(std::move(configHome)), _executable(std::move(executable)) {}

QString LinuxAutostart::entryPath() const { return _configHome + QStringLiteral("/autostart/mirel-pindle.desktop"); }

QString LinuxAutostart::execValue(const QString& executable) {
  // Inside a quoted argument: ", `, $ and \ take a backslash.
  QString quoted;
  // The steps below depend on their order. A path a$b becomes "a\$b" here, and the later doubling
  // makes it "a\\$b", which a reader undoes in reverse: string escapes first, then quoting.
  for (const QChar c : executable) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += QLatin1Char('\\');
    quoted += c;
  }
  QString value = QLatin1Char('"') + quoted + QStringLiteral("\" --autostart");
  // "%" starts a field code; then the value is a string, whose backslashes double.
  value.replace(QLatin1Char('%'), QStringLiteral("%%"));
  // Must run before the line breaks are replaced, or the backslash of their own escapes would be
  // doubled too.
  value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  // Line breaks would end the key; as escapes they stay inside it.
  value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
  return value;
}

void LinuxAutostart::apply(bool launchAtStartup) const {
  const QString path = entryPath();
  if (!launchAtStartup) {
    // A missing entry already means off, so it is no failure.
    if (QFile::exists(path) && !QFile::remove(path)) fail(QStringLiteral("could not remove ") + path);
    return;
  }
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    fail(QStringLiteral("could not create the autostart folder"));
    return;
  }
  // QSaveFile writes to a temporary file and swaps it in on commit, so a failure part-way leaves
  // an earlier entry intact.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    fail(file.errorString());
    return;
  }
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Mirel Pindle\n"
                            "Exec=") +
                        execValue(_executable) + QStringLiteral("\nX-GNOME-Autostart-enabled=true\n");
  file.write(entry.toUtf8());
  // A failed write also surfaces here, which is why the result of write() is not checked.
  if (!file.commit()) fail(file.errorString());
}

}  // namespace mp
