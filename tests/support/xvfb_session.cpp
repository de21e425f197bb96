#include "support/xvfb_session.h"

#include <QStandardPaths>
#include <QTest>

namespace mp::test {

XvfbSession::~XvfbSession() {
  for (QProcess* p : {&_wm, &_xvfb}) {
    if (p->state() == QProcess::NotRunning) continue;
    p->terminate();
    p->waitForFinished(3000);
  }
}

QString XvfbSession::start(int width, int height) {
  for (const char* tool : {"Xvfb", "openbox", "xprop"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
  _xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                       QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (!_xvfb.waitForReadyRead(kDeadlineMs)) return QStringLiteral("Xvfb did not start");
  _display = QLatin1Char(':') + QString::fromLatin1(_xvfb.readAllStandardOutput()).trimmed();
  _env = QProcessEnvironment::systemEnvironment();
  _env.insert(QStringLiteral("DISPLAY"), _display);
  _wm.setProcessEnvironment(_env);
  _wm.start(QStringLiteral("openbox"), {});
  const bool managed = QTest::qWaitFor(
      [&] {
        // Not the supporting-window check, which openbox sets before it takes windows:
        // a window mapped in between is never managed. Its theme comes after.
        return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_OB_THEME")})
            .contains(QLatin1Char('='));
      },
      kDeadlineMs);
  return managed ? QString() : QStringLiteral("openbox did not take the screen");
}

QString XvfbSession::run(const QString& tool, const QStringList& arguments, int timeoutMs) const {
  QProcess p;
  p.setProcessEnvironment(_env);
  p.start(tool, arguments);
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(1000);
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace mp::test
