#pragma once

#include <QProcess>
#include <QString>

namespace mp::test {

// A private PulseAudio server with one null sink, under the test's own
// runtime folder: audio goes nowhere, but players have a device to play on.
class PulseNullSink {
 public:
  PulseNullSink();
  ~PulseNullSink();
  PulseNullSink(const PulseNullSink&) = delete;
  PulseNullSink& operator=(const PulseNullSink&) = delete;

  // Why no server runs (not installed, did not start); empty when it runs.
  const QString& missing() const { return _missing; }

 private:
  QProcess _pulse;
  QString _missing;
};

}  // namespace mp::test
