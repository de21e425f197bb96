#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace mp {

// One display as the settings' display pickers offer it.
struct DesktopDisplay {
  QString id;
  QString label;
  bool primary = false;
};

// What the settings and the desktop widget ask of the desktop once they have
// changed a setting or want the window to change: the one way the screens
// reach the desktop shell. A step that fails throws; callers print one line.
class DesktopSteps : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Places and sizes the widget window again from the settings.
  virtual QCoro::Task<> applyWidgetSettings() = 0;
  virtual void setResizable(bool on) = 0;
  virtual void applyHotkeys() = 0;
  // Writes or removes the start-with-the-session entry as the settings say.
  virtual void applyStartup() = 0;
  virtual void rebuildTrayMenu() = 0;
  // Reads the displays anew.
  virtual QList<DesktopDisplay> refreshDisplays() = 0;
  // Opens the main window, with a main-window request ("settings:widget" …) when given.
  virtual void enterApp(std::optional<QString> request = std::nullopt) = 0;
  virtual void focusWindow() = 0;
  virtual void hideWindow() = 0;
  // Whether the widget takes clicks (not click-through).
  virtual bool interactive() const = 0;

 signals:
  void interactiveChanged(bool interactive);
};

}  // namespace mp
