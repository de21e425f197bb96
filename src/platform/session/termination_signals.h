#pragma once

#include <QObject>

class QSocketNotifier;

namespace mp {

// SIGTERM, SIGINT and SIGHUP as a Qt signal on the UI thread. The process's
// handler only writes the signal's number to a pipe; the event loop reads it.
// One instance per process.
class TerminationSignals final : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

  // Installs the handlers; false (printed) when the pipe cannot be made.
  bool install();

 signals:
  void received(int signalNumber);

 private:
  void readPipe();

  QSocketNotifier* _notifier = nullptr;
};

}  // namespace mp
