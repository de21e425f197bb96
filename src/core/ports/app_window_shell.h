#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace mp {

// What the main window needs of the desktop shell: the requests that open a
// place in it, and the window's own buttons.
class AppWindowShell : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The request made while the main window was not up; taken once.
  virtual std::optional<QString> takePendingRequest() = 0;
  // Back to the desktop widget.
  virtual void enterWidget() = 0;
  virtual void minimizeWindow() = 0;
  // Maximises, or restores a maximised window.
  virtual void toggleMaximize() = 0;
  // The close button: back to the widget or hidden, as the settings say.
  virtual void closeWindow() = 0;

 signals:
  // A request made while the main window is up.
  void request(const QString& request);
};

}  // namespace mp
