#pragma once

#include "core/ports/alert_presenter.h"
#include "core/time/scheduler.h"
#include "platform/desktop_shell/shell_placement.h"
#include "platform/tray/tray_service.h"
#include "platform/window/window_control.h"

#include <QObject>
#include <QRect>

#include <functional>
#include <optional>
#include <utility>

namespace mp {

class Displays;
class HotkeyService;
class ShellCommands;
class ShellState;

// The desktop pieces around the window: the tray icon, the hotkeys, the
// start-with-the-session entry and what their entries do. A missing one is
// left out.
struct ShellDesk {
  TrayService* tray = nullptr;
  HotkeyService* hotkeys = nullptr;
  ShellCommands* commands = nullptr;
  // Writes or removes the start-with-the-session entry.
  std::function<void(bool launchAtStartup)> applyStartup;
  // The tray's image file ("assets/tray.ico" in the data folder).
  QString trayIcon;
};

// Decides what the one top-level window is: the desktop widget, the main
// window or the alert window; places it on the displays, presents alerts,
// answers the close button and remembers where the user dragged the widget.
// Main-window requests ("settings:widget", "reminder:<id>" …) reach the main
// window view through `pendingRequest` or the `request` signal.
class DesktopShell : public QObject, public AlertPresenter, public WindowListener, public TrayListener {
  Q_OBJECT

 public:
  // None is owned; all outlive the shell.
  DesktopShell(WindowControl& window, Displays& displays, ShellState& state, QObject* parent = nullptr);

  // Set before start; none is owned.
  void setDesk(ShellDesk desk) { _desk = std::move(desk); }

  // Takes over the window and shows the first mode: the main window on a plain
  // start with `startInWidget` off, else the widget; then sets up the tray, the
  // hotkeys and the start-with-the-session entry.
  void start(bool autostart);

  // Tray and hotkeys. Failures print "tray unavailable: " or "hotkey failed: ".
  void initTray();
  void rebuildTrayMenu();
  void applyHotkeys();
  void applyStartup();
  void toggleWidgetVisible();
  void onTrayClick() override;
  void onTrayMenuItem(const QString& key) override;
  // Ends the program: every store written out, the hotkeys and the tray icon
  // removed, the window destroyed (the event loop then ends with 0). Once.
  QCoro::Task<> quit();
  bool quitting() const { return _quitting; }

  ShellMode mode() const { return _mode; }
  bool interactive() const { return _interactive; }
  const QList<DisplayInfo>& displays() const { return _displays; }
  // The request made while the main window was not up; taken once by the main window view.
  std::optional<QString> takePendingRequest() { return std::exchange(_pendingRequest, std::nullopt); }

  // A failed window operation throws from these, after the switch has ended.
  void enterApp(std::optional<QString> request = std::nullopt);
  void enterWidget();
  void applyWidgetSettings();
  void toggleInteractive();
  QList<DisplayInfo> refreshDisplays();

  void closeWindow() { onWindowClose(); }
  void minimizeWindow() { _window.minimize(); }
  void toggleMaximize();
  void hideWindow() { _window.hide(); }
  void setResizable(bool on) { _window.setResizable(on); }
  void focusWindow() { _window.focus(); }

  // The alert as the desktop shows it; throws when the window refused.
  void presentAlert(const ActiveAlert& alert);
  // Back to the mode before the alert window; nothing in another mode.
  void restore();

  QCoro::Task<> present(ActiveAlertPtr alert) override;
  QCoro::Task<> restoreAfterAlert() override;
  void alertGone(const PlannedAlert&) override {}

  void onWindowClose() override;
  void onWindowMoved() override { rememberWidgetGeometry(); }
  void onWindowResized() override { rememberWidgetGeometry(); }

 signals:
  void modeChanged(mp::ShellMode mode);
  void interactiveChanged(bool interactive);
  // A main-window request made while the main window was up.
  void request(const QString& request);

 private:
  void setMode(ShellMode mode);
  void setInteractive(bool on);
  void beginSwitch();
  // Ends a switch: the window's moves stop being the shell's own 400 ms later.
  void endSwitch();
  void placeWindow(QSizeF size, QPointF topLeft);
  void rememberWidgetGeometry();
  void storeWidgetGeometry();
  void runHotkey(int action);

  WindowControl& _window;
  Displays& _displaySource;
  ShellState& _state;
  ShellMode _mode = ShellMode::widget;
  bool _interactive = false;
  std::optional<QString> _pendingRequest;
  QList<DisplayInfo> _displays;
  ShellMode _modeBeforeAlert = ShellMode::widget;
  bool _busy = false;
  Timer _busyTimer;
  Timer _geometryTimer;
  // The geometry the shell set last, in whole pixels as the window has it.
  std::optional<QRect> _placed;
  ShellDesk _desk;
  QList<int> _hotKeys;
  bool _quitting = false;
};

}  // namespace mp
