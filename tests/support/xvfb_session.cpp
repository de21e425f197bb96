/*
 * Runs a private X display for tests and, if asked, openbox on it, reporting trouble as text
 * instead of throwing. start() has to come first: it launches Xvfb, learns which display it took
 * and builds the environment that the window manager and run() use. start() itself calls run() to
 * poll until openbox has taken the screen.
 */
#include "support/xvfb_session.h"

#include <QStandardPaths>
#include <QTest>

namespace mp::test {

// The window manager is stopped before the server it is connected to. One that was never started,
// as with Manager::none, is skipped, and each of the others gets up to three seconds to end.
XvfbSession::~XvfbSession() {
  for (QProcess* p : {&_wm, &_xvfb}) {
    if (p->state() == QProcess::NotRunning) continue;
    p->terminate();
    p->waitForFinished(3000);
  }
}

QString XvfbSession::start(int width, int height, Manager manager) {
  for (const char* tool : {"Xvfb", "openbox", "xprop"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
  // With -displayfd 1, Xvfb picks a free display number itself and writes it to standard output
  // once it is ready. The first output is thus both the number and the ready signal, and sessions
  // running side by side do not collide.
  _xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                       QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (!_xvfb.waitForReadyRead(kDeadlineMs)) return QStringLiteral("Xvfb did not start");
  // The output is a number and a newline: "99\n" becomes ":99".
  _display = QLatin1Char(':') + QString::fromLatin1(_xvfb.readAllStandardOutput()).trimmed();
  _env = QProcessEnvironment::systemEnvironment();
  _env.insert(QStringLiteral("DISPLAY"), _display);
  if (manager == Manager::none) return {};
  _wm.setProcessEnvironment(_env);
  // An openbox that ends before it takes the screen is started again, rather than
  // waited on for the whole deadline.
  QString ended;
  for (int attempt = 0; attempt < 3; ++attempt) {
    _wm.start(QStringLiteral("openbox"), {});
    bool managed = false;
    // False only when the deadline passes with openbox still running unready; an openbox that has
    // ended also counts as decided and leads to the next attempt.
    const bool decided = QTest::qWaitFor(
        [&] {
          // Not the supporting-window check, which openbox sets before it takes windows:
          // a window mapped in between is never managed. Its theme comes after.
          managed = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_OB_THEME")})
                        .contains(QLatin1Char('='));
          return managed || _wm.state() == QProcess::NotRunning;
        },
        kDeadlineMs);
    if (managed) return {};
    if (!decided) return QStringLiteral("openbox did not take the screen");
    _wm.waitForFinished(1000);
    // Replaced on each attempt, so the final message carries only the output of the last one.
    ended = QString::fromLocal8Bit(_wm.readAllStandardError() + _wm.readAllStandardOutput()).trimmed();
  }
  return QStringLiteral("openbox ended before it took the screen: %1").arg(ended);
}

QString XvfbSession::run(const QString& tool, const QStringList& arguments, int timeoutMs) const {
  QProcess p;
  p.setProcessEnvironment(_env);
  p.start(tool, arguments);
  // Also false when the tool could not be started. The caller gets whatever was printed, possibly
  // nothing, and no sign of the failure.
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(1000);
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace mp::test
