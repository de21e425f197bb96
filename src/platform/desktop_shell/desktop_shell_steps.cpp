/*
 * Adapts the shell to the DesktopSteps port by plain forwarding, with two conversions:
 * `applyWidgetSettings` is wrapped in a coroutine, and the display list is cut down to id, label
 * and primary flag.
 */
#include "platform/desktop_shell/desktop_shell_steps.h"

#include "platform/desktop_shell/desktop_shell.h"

namespace mp {

DesktopShellSteps::DesktopShellSteps(DesktopShell& shell, QObject* parent) : DesktopSteps(parent), _shell(shell) {
  connect(&shell, &DesktopShell::interactiveChanged, this, &DesktopSteps::interactiveChanged);
}

// The shell does its work before `co_return` and nothing is awaited. An exception it throws is
// kept in the task and rethrown where the caller awaits it.
QCoro::Task<> DesktopShellSteps::applyWidgetSettings() {
  _shell.applyWidgetSettings();
  co_return;
}

void DesktopShellSteps::setResizable(bool on) { _shell.setResizable(on); }
void DesktopShellSteps::applyHotkeys() { _shell.applyHotkeys(); }
void DesktopShellSteps::applyStartup() { _shell.applyStartup(); }
void DesktopShellSteps::rebuildTrayMenu() { _shell.rebuildTrayMenu(); }

QList<DesktopDisplay> DesktopShellSteps::refreshDisplays() {
  QList<DesktopDisplay> out;
  // The loop keeps the returned list alive until it ends, so `display` stays valid.
  for (const DisplayInfo& display : _shell.refreshDisplays())
    out.append(DesktopDisplay{.id = display.id, .label = display.label, .primary = display.primary});
  return out;
}

void DesktopShellSteps::enterApp(std::optional<QString> request) { _shell.enterApp(std::move(request)); }
void DesktopShellSteps::focusWindow() { _shell.focusWindow(); }
void DesktopShellSteps::hideWindow() { _shell.hideWindow(); }
bool DesktopShellSteps::interactive() const { return _shell.interactive(); }

}  // namespace mp
