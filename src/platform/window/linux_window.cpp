#include "platform/window/linux_window.h"

#include "platform/window/x11_connection.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace mp {

namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

}  // namespace

LinuxWindow::LinuxWindow(QWidget& window) : _window(&window), _framePosition(window) { window.installEventFilter(this); }

bool LinuxWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _window && event->type() == QEvent::Paint && _reshapeInput) {
    // Painting means the window is mapped, so the window manager now listens
    // for shape changes of it: setting the empty input shape again makes a
    // reparenting manager (openbox) copy it to its frame, else the frame takes the clicks.
    _reshapeInput = false;
    QTimer::singleShot(0, this, [this] {
      QWindow* handle = _window ? _window->windowHandle() : nullptr;
      if (!handle || !flags().testFlag(Qt::WindowTransparentForInput)) return;
      handle->setFlag(Qt::WindowTransparentForInput, false);
      handle->setFlag(Qt::WindowTransparentForInput, true);
    });
  }
  if (watched == _window && _listener) {
    switch (event->type()) {
      case QEvent::Close:
        if (_intercept) {
          event->ignore();
          _listener->onWindowClose();
          return true;
        }
        break;
      case QEvent::Move: _listener->onWindowMoved(); break;
      case QEvent::Resize: _listener->onWindowResized(); break;
      default: break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void LinuxWindow::prepareFirstShow() {
  // Before the flag change below re-creates the native window, so it gets an alpha channel.
  window().setAttribute(Qt::WA_TranslucentBackground, true);
  window().setAutoFillBackground(false);
  window().setWindowState(Qt::WindowNoState);
  setTitleBarHidden(true);
  setSkipTaskbar(true);
  window().setWindowTitle(QStringLiteral("Mirel Pindle"));
}

Qt::WindowFlags LinuxWindow::flags() const {
  const QWindow* handle = window().windowHandle();
  return handle ? handle->flags() : window().windowFlags();
}

void LinuxWindow::setFlag(Qt::WindowType flag, bool on) {
  if (flags().testFlag(flag) == on) return;
  if (QWindow* handle = window().windowHandle()) {
    // Changed on the native window in place: through the widget, Qt would
    // unmap and re-create it, and the window manager, still withdrawing the
    // old one, drops its states and the new one shows without content.
    handle->setFlag(flag, on);
    if (window().isVisible() && flag == Qt::WindowStaysOnTopHint) applyWindowManagerState();
    return;
  }
  window().setWindowFlag(flag, on);
}

void LinuxWindow::setPassThrough(bool on) { setFlag(Qt::WindowTransparentForInput, on); }

void LinuxWindow::setOpacity(double opacity) { window().setWindowOpacity(opacity); }

void LinuxWindow::setAlwaysOnTop(bool on) { setFlag(Qt::WindowStaysOnTopHint, on); }

void LinuxWindow::setTitleBarHidden(bool hidden) { setFlag(Qt::FramelessWindowHint, hidden); }

void LinuxWindow::setShadow(bool on) { setFlag(Qt::NoDropShadowWindowHint, !on); }

void LinuxWindow::setResizable(bool on) {
  _resizable = on;
  applySizeLimits();
}

void LinuxWindow::setMinimumSize(QSizeF size) {
  _minimum = size.toSize();
  applySizeLimits();
}

void LinuxWindow::applySizeLimits() {
  // A window that may not be resized is held at its size by equal limits.
  if (_resizable) {
    window().setMinimumSize(_minimum);
    window().setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    window().setMinimumSize(window().size());
    window().setMaximumSize(window().size());
  }
}

void LinuxWindow::setSize(QSizeF size) {
  if (!_resizable) {
    window().setMinimumSize(0, 0);
    window().setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  window().resize(size.toSize());
  applySizeLimits();
}

void LinuxWindow::setPosition(QPointF topLeft) { window().move(topLeft.toPoint()); }

void LinuxWindow::setSkipTaskbar(bool skip) {
  _skipTaskbar = skip;
  applyWindowManagerState();
}

void LinuxWindow::applyWindowManagerState() {
  xcb_connection_t* c = x11Connection();
  if (!c) return;
  window().winId();  // makes sure there is a native window
  // The widget's own id can name the window Qt replaced at the last flag change.
  const auto id = xcb_window_t(window().windowHandle()->winId());
  const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
  const xcb_atom_t skip = internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  const xcb_atom_t above = internAtom(c, "_NET_WM_STATE_ABOVE");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE || above == XCB_ATOM_NONE) return;
  const bool onTop = flags().testFlag(Qt::WindowStaysOnTopHint);
  if (window().isVisible()) {
    const xcb_window_t root = x11Root(c);
    for (const auto& [atom, on] : {std::pair{skip, _skipTaskbar}, std::pair{above, onTop}}) {
      xcb_client_message_event_t event{};
      event.response_type = XCB_CLIENT_MESSAGE;
      event.format = 32;
      event.window = id;
      event.type = state;
      event.data.data32[0] = on ? 1 : 0;  // add or remove
      event.data.data32[1] = atom;
      event.data.data32[3] = 1;  // from a normal application
      xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&event));
    }
  } else {
    // Qt keeps atoms it does not manage when it maps the window.
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
      const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    std::erase(atoms, skip);
    if (_skipTaskbar) atoms.push_back(skip);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.data());
  }
  xcb_flush(c);
}

void LinuxWindow::show(bool activate) {
  if (_held) {
    _heldShow = activate;
    return;
  }
  QWidget& w = window();
  const bool mapping = !w.isVisible();
  w.setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  if (w.isMinimized()) w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
  w.show();
  w.update();  // a native window re-created by a flag change starts without content
  // A window manager still withdrawing the window Qt just unmapped for a flag
  // change can drop the state Qt wrote: ask again now that it is managed.
  if (mapping) {
    applyWindowManagerState();
    _reshapeInput = flags().testFlag(Qt::WindowTransparentForInput);
  }
  if (activate) {
    w.raise();
    w.activateWindow();
  }
}

void LinuxWindow::releaseFirstShow() {
  if (!_held) return;
  _held = false;
  const std::optional<bool> showing = std::exchange(_heldShow, std::nullopt);
  const bool focusing = std::exchange(_heldFocus, false);
  if (!showing || !_window) return;
  show(*showing);
  if (focusing) focus();
}

void LinuxWindow::focus() {
  if (_held) {
    _heldFocus = _heldShow.has_value();
    return;
  }
  window().activateWindow();
  window().setFocus(Qt::ActiveWindowFocusReason);
}

void LinuxWindow::hide() {
  _heldShow.reset();
  _heldFocus = false;
  window().hide();
}

bool LinuxWindow::isVisible() const { return _heldShow.has_value() || window().isVisible(); }

bool LinuxWindow::isMinimized() const { return window().isMinimized(); }

bool LinuxWindow::isMaximized() const { return window().isMaximized(); }

void LinuxWindow::maximize() { window().showMaximized(); }

void LinuxWindow::unmaximize() { window().showNormal(); }

void LinuxWindow::minimize() { window().showMinimized(); }

QRectF LinuxWindow::bounds() const { return QRectF(window().frameGeometry()); }

void LinuxWindow::destroy() {
  // Later: the request may come from inside one of the window's own events.
  if (_window) _window->deleteLater();
}

}  // namespace mp
