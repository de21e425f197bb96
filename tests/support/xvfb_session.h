#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace mp::test {

// A private X server (Xvfb) with openbox managing it, as a desktop has, or
// with no window manager for a test that plays one. Ended with the object.
class XvfbSession {
 public:
  // How long to wait for what the server, the window manager or a program on
  // the screen should do: generous, since the machine may be busy with other work.
  static constexpr int kDeadlineMs = 60000;

  enum class Manager { openbox, none };

  ~XvfbSession();

  // Starts the server, and the manager if any, on a screen of `width` ×
  // `height`; an empty result means ready, else the reason it could not start
  // (a test skips with it).
  QString start(int width, int height, Manager manager = Manager::openbox);

  QString display() const { return _display; }
  // The system environment with DISPLAY set to this server.
  QProcessEnvironment environment() const { return _env; }
  // Runs an X client tool (xprop, xdotool …) and returns its standard output.
  QString run(const QString& tool, const QStringList& arguments, int timeoutMs = 5000) const;

 private:
  QProcess _xvfb, _wm;
  QString _display;
  QProcessEnvironment _env;
};

}  // namespace mp::test
