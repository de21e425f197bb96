#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace mp::runner {

// The local socket a later start sends its wake byte to. Holds up against a
// flood of connections: one that sends nothing within a second is closed, and
// when no descriptor is left for a new one it waits and accepts again instead
// of giving up the socket.
class WakeListener : public QObject {
  Q_OBJECT

 public:
  explicit WakeListener(QObject* parent = nullptr);
  ~WakeListener() override;

  // Listens at `path`, replacing whatever is there (the caller holds the
  // lock); the socket is for this user only. False with `error` set when it cannot.
  bool listen(const QString& path, QString* error);

 signals:
  // One byte arrived from a process of this user; `byte` is what it was.
  void received(char byte);

 private:
  void acceptPending();

  int _fd = -1;
  QByteArray _path;
  QSocketNotifier* _notifier = nullptr;
  QTimer _retry;
};

}  // namespace mp::runner
