/*
 * Starts PulseAudio as a child process and waits for its socket file, recording in _missing
 * whichever step failed.
 */
#include "support/pulse_null_sink.h"

#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace mp::test {

PulseNullSink::PulseNullSink() {
  const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
  if (pulse.isEmpty()) {
    _missing = QStringLiteral("pulseaudio is not installed");
    return;
  }
  _pulse.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // With -n the default script is skipped, so just these two modules load; the negative idle time
  // keeps the server up without clients.
  _pulse.start(pulse, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--load=module-null-sink sink_name=null"),
                       QStringLiteral("--load=module-native-protocol-unix")});
  if (!_pulse.waitForStarted()) {
    _missing = QStringLiteral("pulseaudio did not start");
    return;
  }
  const QString socket = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + QStringLiteral("/pulse/native");
  // Polls for at most 100 × 50 ms, about five seconds, since the socket appears some time after
  // the process starts.
  for (int i = 0; i < 100 && !QFile::exists(socket); ++i) QThread::msleep(50);
  if (!QFile::exists(socket)) _missing = QStringLiteral("pulseaudio did not open its socket");
}

PulseNullSink::~PulseNullSink() {
  if (_pulse.state() == QProcess::NotRunning) return;
  _pulse.terminate();
  _pulse.waitForFinished(5000);
}

}  // namespace mp::test
