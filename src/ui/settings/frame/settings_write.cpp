#include "ui/settings/frame/settings_write.h"

#include "core/async/spawn.h"
#include "core/ports/desktop_steps.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"

namespace mp {

namespace {

// A plain step as a task, so a throw ends as one printed line like the others.
QCoro::Task<> run(DesktopSteps* desktop, void (DesktopSteps::*step)()) {
  (desktop->*step)();
  co_return;
}

}  // namespace

void SettingsWrite::operator()(const std::function<void(Settings&)>& change, SettingsEffects effects) const {
  _context.state->updateSettings(change);
  DesktopSteps* desktop = _context.services.desktop;
  if (!desktop) return;
  // Started, not awaited: each reads the settings as they are when it runs.
  if (effects.widgetApply) spawn(desktop->applyWidgetSettings(), QStringLiteral("widget settings"));
  if (effects.hotkeys) spawn(run(desktop, &DesktopSteps::applyHotkeys), QStringLiteral("hotkeys"));
  if (effects.startup) spawn(run(desktop, &DesktopSteps::applyStartup), QStringLiteral("launch at startup"));
  spawn(run(desktop, &DesktopSteps::rebuildTrayMenu), QStringLiteral("tray menu"));
}

}  // namespace mp
