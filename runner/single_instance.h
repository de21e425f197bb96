#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace mp::runner {

class WakeListener;

// One running instance per user and desktop session: the first start holds an
// flock on a lock file and listens on a local socket beside it; a later start
// sends one fixed byte there and ends. Nothing else crosses.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Start { First, Another };

  // `folder` holds the lock file and the socket; empty tries the folders
  // sessionFolder() looks at in turn.
  explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the lock; needs no QApplication. Another when a running instance
  // holds it. A folder whose lock file cannot be made (the path is a folder or
  // a link, the folder is read-only) passes to the next; when none is left
  // this start counts as the first, without a lock (and without listening).
  Start acquire();

  // Asks the running instance to show its window. Never blocks or fails loudly.
  void wakeRunningInstance() const;

  // Listens for later starts; only while the lock is held.
  void listen();

  // Stops listening and lets go of the lock, so a new start can be the first.
  void release();

  // The first folder of this user's alone (a real folder, owned by the user,
  // 0700) among $XDG_RUNTIME_DIR, "mirelpindle-<uid>" in the temporary folder
  // and "mirelpindle-session-<uid>" in the user's cache folder (both created
  // 0700 when missing); empty when there is none.
  static QString sessionFolder();

 signals:
  // A later start asked for the window.
  void wakeRequested();

 private:
  static QStringList sessionCandidates();

  QStringList _folders;
  QString _socketPath;
  int _lockFd = -1;
  WakeListener* _server = nullptr;
};

}  // namespace mp::runner
