/*
 * Forwards the main window's calls to the shell and relays the shell's `request` signal as its
 * own. The four window actions run through `guarded`, so a standard exception becomes one warning
 * line; `takePendingRequest` is passed on unguarded.
 */
#include "platform/desktop_shell/desktop_shell_app_window.h"

#include "platform/desktop_shell/desktop_shell.h"

#include <QtGlobal>

#include <exception>

namespace mp {

namespace {
// Catches what derives from std::exception; anything else thrown still reaches the caller. `what`
// names the operation in the printed line.
template <typename Step>
void guarded(const char* what, Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    qWarning("window: %s failed: %s", what, e.what());
  }
}
}  // namespace

DesktopShellAppWindow::DesktopShellAppWindow(DesktopShell& shell, QObject* parent)
    : AppWindowShell(parent), _shell(shell) {
  connect(&shell, &DesktopShell::request, this, &AppWindowShell::request);
}

std::optional<QString> DesktopShellAppWindow::takePendingRequest() { return _shell.takePendingRequest(); }

void DesktopShellAppWindow::enterWidget() {
  guarded("back to widget", [this] { _shell.enterWidget(); });
}
void DesktopShellAppWindow::minimizeWindow() {
  guarded("minimise", [this] { _shell.minimizeWindow(); });
}
void DesktopShellAppWindow::toggleMaximize() {
  guarded("maximise", [this] { _shell.toggleMaximize(); });
}
void DesktopShellAppWindow::closeWindow() {
  guarded("close", [this] { _shell.closeWindow(); });
}

}  // namespace mp
