/*
 * Makes one native window serve as main window, desktop widget and alert popup. enterApp(),
 * enterWidget() and presentAlert() set the mode and then the window properties it needs, and
 * restore() leaves an alert for the mode before it. The busy flag and the last placed rectangle
 * are shared by these switches and the geometry code, which uses them to tell the user's drags
 * from the shell's own moves. start() must come first, since it registers the listener and loads
 * the displays that placement reads.
 */
#include "platform/desktop_shell/desktop_shell.h"

#include "platform/desktop_shell/shell_state.h"
#include "platform/displays/displays.h"

#include <chrono>

namespace mp {

using namespace std::chrono_literals;

namespace {

// How long after a switch the window's moves still count as the shell's own.
constexpr Duration switchSettle = 400ms;
// The widget must rest this long before its geometry is stored, so a drag does not write settings
// at every step.
constexpr Duration geometryDelay = 500ms;

}  // namespace

DesktopShell::DesktopShell(WindowControl& window, Displays& displays, ShellState& state, QObject* parent)
    : QObject(parent), _window(window), _displaySource(displays), _state(state) {}

void DesktopShell::start(bool autostart) {
  _window.setListener(this);
  _window.setCloseIntercepted(true);
  refreshDisplays();
  // A start at log-in opens the widget whatever startInWidget says.
  const bool app = !_state.settings().startInWidget && !autostart;
  _window.prepareFirstShow();
  if (app)
    enterApp();
  else
    enterWidget();
  initTray();
  applyHotkeys();
  applyStartup();
}

void DesktopShell::setMode(ShellMode mode) {
  if (_mode == mode) return;
  _mode = mode;
  emit modeChanged(mode);
}

void DesktopShell::setInteractive(bool on) {
  if (_interactive == on) return;
  _interactive = on;
  emit interactiveChanged(on);
}

void DesktopShell::beginSwitch() { _busy = true; }

void DesktopShell::endSwitch() {
  // One timer for all switches: a second switch keeps the first one's end from
  // clearing the flag while its own moves still arrive.
  _busyTimer.start(switchSettle, [this] { _busy = false; });
}

// Records the rectangle in whole pixels, so storeWidgetGeometry() can recognise it when the window
// reports it back.
void DesktopShell::placeWindow(QSizeF size, QPointF topLeft) {
  _window.setSize(size);
  _window.setPosition(topLeft);
  _placed = QRect(topLeft.toPoint(), size.toSize());
}

void DesktopShell::enterApp(std::optional<QString> request) {
  beginSwitch();
  const bool wasApp = _mode == ShellMode::app;
  // Stored before setMode() emits modeChanged, so it is in place when listeners react. If the app
  // is already the mode, the request goes out as a signal below instead.
  if (request && !wasApp) _pendingRequest = request;
  setMode(ShellMode::app);
  setInteractive(true);
  try {
    const Settings& s = _state.settings();
    const DisplayInfo* d = displayFor(_displays, s.widgetDisplayId);
    const QSizeF size = mainWindowSize(d);
    // The widget and alert modes change these same properties, so they are set again on each entry
    // and not assumed to hold their defaults.
    _window.setPassThrough(false);
    _window.setOpacity(1);
    _window.setAlwaysOnTop(false);
    _window.setTitleBarHidden(true);
    _window.setResizable(true);
    _window.setMinimumSize(QSizeF(720, 520));
    _window.setSkipTaskbar(false);
    _window.setShadow(true);
    placeWindow(size, mp::placeWindow(d, size, WidgetAnchor::center));
    _window.show(true);
    _window.focus();
  } catch (...) {
    // The busy flag must be released on failure as well, or widget geometry would never be stored
    // again.
    endSwitch();
    throw;
  }
  if (request && wasApp) emit this->request(*request);
  endSwitch();
}

void DesktopShell::enterWidget() {
  beginSwitch();
  setMode(ShellMode::widget);
  setInteractive(false);
  try {
    const Settings& s = _state.settings();
    // The mode is still widget while the window is hidden; toggleInteractive() relies on this to
    // open the app instead.
    if (s.widgetMode == WidgetMode::off) {
      _window.hide();
    } else {
      const bool overlay = s.widgetMode == WidgetMode::overlay;
      const QSizeF size(s.widgetWidth, s.widgetHeight);
      _window.setTitleBarHidden(true);
      _window.setResizable(!s.widgetLocked);
      _window.setMinimumSize(QSizeF(240, 160));
      _window.setSkipTaskbar(true);
      _window.setShadow(false);
      // An overlay stays on top in any case; a plain widget does so only with stickyOnTop.
      _window.setAlwaysOnTop(overlay || s.stickyOnTop);
      placeWindow(size, mp::placeWindow(displayFor(_displays, s.widgetDisplayId), size, s.widgetAnchor,
                                        QPointF(s.widgetX, s.widgetY), 16));
      _window.setOpacity(overlay ? s.overlayOpacity : s.widgetOpacity);
      _window.setPassThrough(overlay && s.overlayClickThrough);
      _window.show(false);
    }
  } catch (...) {
    endSwitch();
    throw;
  }
  endSwitch();
}

// Runs the whole entry again, which also ends an interactive state.
void DesktopShell::applyWidgetSettings() {
  if (_mode == ShellMode::widget) enterWidget();
}

void DesktopShell::toggleInteractive() {
  if (_mode != ShellMode::widget) return;
  const Settings& s = _state.settings();
  if (s.widgetMode == WidgetMode::off) {
    enterApp();
    return;
  }
  // For a click-through overlay at opacity 0.6, the first toggle makes it take clicks at opacity 1
  // with the focus, and the next one returns it to click-through at 0.6.
  setInteractive(!_interactive);
  const bool overlay = s.widgetMode == WidgetMode::overlay;
  _window.setPassThrough(overlay && s.overlayClickThrough && !_interactive);
  _window.setOpacity(_interactive ? 1.0 : overlay ? s.overlayOpacity : s.widgetOpacity);
  if (_interactive) {
    _window.show(true);
    _window.focus();
  }
}

QList<DisplayInfo> DesktopShell::refreshDisplays() {
  QList<DisplayInfo> fresh;
  try {
    const QList<DisplayReading> all = _displaySource.all();
    const QString primary = _displaySource.primaryId();
    // Labels count from 1 in the order the displays are listed.
    int number = 0;
    for (const DisplayReading& r : all) {
      ++number;
      fresh.append({.id = r.id,
                    .label = displayLabel(r.name, number, r.fullSize),
                    .position = r.workPosition,
                    .size = r.workSize,
                    .primary = r.id == primary});
    }
  } catch (...) {
    // Drops a half-read list, so a failure gives no displays and not some of them.
    fresh.clear();
  }
  _displays = fresh;
  return _displays;
}

void DesktopShell::toggleMaximize() {
  if (_window.isMaximized())
    _window.unmaximize();
  else
    _window.maximize();
}

void DesktopShell::presentAlert(const ActiveAlert& alert) {
  const Settings& s = _state.settings();
  // A missed alert never takes over, and one raised in a game does so only if the settings allow
  // it.
  const bool takeover = alert.profile.takeover && !alert.missed && (!alert.inGame || s.gameAllowTakeover);
  // The display is picked in order: the game alert display when in a game, the alert display, then
  // the widget's own.
  std::optional<QString> target = alert.inGame && s.gameAlertDisplayId ? s.gameAlertDisplayId : s.alertDisplayId;
  if (!target) target = s.widgetDisplayId;

  if (_mode == ShellMode::app) {
    // The main window shows its own alert cards.
    if (!_window.isVisible() || _window.isMinimized()) _window.show(false);
    return;
  }
  // The widget shows the alert itself when it is the chosen position, is switched on and sits on
  // the target display. Then only its visibility may need to change, not the mode.
  if (!takeover && s.alertPosition == AlertPosition::widget && s.widgetMode != WidgetMode::off &&
      _mode == ShellMode::widget && target == s.widgetDisplayId) {
    if (!_window.isVisible()) _window.show(false);
    return;
  }

  // A second alert keeps the mode remembered for the first, so restore() does not take the alert
  // itself as the place to return to.
  if (_mode != ShellMode::alert) _modeBeforeAlert = _mode;
  setMode(ShellMode::alert);
  beginSwitch();
  try {
    const QSizeF size = takeover ? QSizeF(520, 340) : QSizeF(400, 176);
    // Every position but the widget is one of the widget's anchors by name.
    const WidgetAnchor anchor =
        takeover ? WidgetAnchor::center
                 : enumFromName<WidgetAnchor>(enumName(s.alertPosition)).value_or(WidgetAnchor::topRight);
    _window.setPassThrough(false);
    _window.setTitleBarHidden(true);
    _window.setSkipTaskbar(true);
    // A normal alert over a game is slightly see-through; a takeover is solid.
    _window.setOpacity(alert.inGame && !takeover ? 0.94 : 1.0);
    _window.setAlwaysOnTop(true);
    _window.setMinimumSize(QSizeF(200, 100));
    placeWindow(size, mp::placeWindow(displayFor(_displays, target), size, anchor, {}, 24));
    _window.show(false);
  } catch (...) {
    endSwitch();
    throw;
  }
  endSwitch();
}

void DesktopShell::restore() {
  // If the mode has already changed, for example through enterApp(), the end of the alert must not
  // undo that.
  if (_mode != ShellMode::alert) return;
  if (_modeBeforeAlert == ShellMode::app)
    enterApp();
  else
    enterWidget();
}

QCoro::Task<> DesktopShell::present(ActiveAlertPtr alert) {
  // The alert must not be null. The work is done without suspending, so the task has nothing left
  // to wait for.
  presentAlert(*alert);
  co_return;
}

QCoro::Task<> DesktopShell::restoreAfterAlert() {
  restore();
  co_return;
}

void DesktopShell::onWindowClose() {
  // start() intercepts the native close, so what closing means is decided here from the mode and
  // closeToWidget.
  switch (closeAction(_mode, _state.settings().closeToWidget)) {
    case CloseAction::enterWidget: enterWidget(); break;
    case CloseAction::dismissAlerts: _state.dismissAll(); break;
    case CloseAction::hide: _window.hide(); break;
  }
}

void DesktopShell::rememberWidgetGeometry() {
  // Moves made during a switch or outside widget mode say nothing about where the user wants the
  // widget.
  if (_busy || _mode != ShellMode::widget) return;
  _geometryTimer.start(geometryDelay, [this] { storeWidgetGeometry(); });
}

void DesktopShell::storeWidgetGeometry() {
  // Checked again because a switch may have begun during the delay.
  if (_busy || _mode != ShellMode::widget) return;
  const QRectF bounds = _window.bounds();
  // The window late in reporting the shell's own placement is no drag.
  if (_placed && bounds.toRect() == *_placed) return;
  const WidgetGeometry g = rememberedGeometry(_displays, _state.settings().widgetDisplayId, bounds);
  // Remembered so that the same bounds reported again are not stored twice.
  _placed = bounds.toRect();
  _state.updateSettings([&g](Settings& s) {
    s.widgetDisplayId = g.displayId;
    // A dragged widget no longer follows a named anchor; from now on its stored x and y place it.
    s.widgetAnchor = WidgetAnchor::custom;
    s.widgetX = g.x;
    s.widgetY = g.y;
    s.widgetWidth = g.width;
    s.widgetHeight = g.height;
  });
}

}  // namespace mp
