#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace mp::runner {

// One running instance per user and desktop session: the first start holds an
// flock on a lock file and listens on a local socket beside it; a later start
// sends one fixed byte there and ends. Nothing else crosses.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Start { First, Another };

  // `folder` holds the lock file and the socket; empty picks sessionFolder().
  explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the lock; needs no QApplication. Another when a running instance
  // holds it. When no lock file can be made this start counts as the first,
  // without a lock (and without listening).
  Start acquire();

  // Asks the running instance to show its window. Never blocks or fails loudly.
  void wakeRunningInstance() const;

  // Listens for later starts; only while the lock is held.
  void listen();

  // $XDG_RUNTIME_DIR, else a 0700 folder of this user's in the temporary folder.
  static QString sessionFolder();

 signals:
  // A later start asked for the window.
  void wakeRequested();

 private:
  void readWake(QLocalSocket* socket);

  QString _lockPath;
  QString _socketPath;
  int _lockFd = -1;
  QLocalServer* _server = nullptr;
};

}  // namespace mp::runner
