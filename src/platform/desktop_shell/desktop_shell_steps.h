#pragma once

#include "core/ports/desktop_steps.h"

namespace mp {

class DesktopShell;

// The desktop shell as the settings and the widget reach it. Failures are the
// shell's own exceptions and reach the caller.
class DesktopShellSteps final : public DesktopSteps {
  Q_OBJECT

 public:
  explicit DesktopShellSteps(DesktopShell& shell, QObject* parent = nullptr);

  QCoro::Task<> applyWidgetSettings() override;
  void setResizable(bool on) override;
  void applyHotkeys() override;
  void applyStartup() override;
  void rebuildTrayMenu() override;
  QList<DesktopDisplay> refreshDisplays() override;
  void enterApp(std::optional<QString> request = std::nullopt) override;
  void focusWindow() override;
  void hideWindow() override;
  bool interactive() const override;

 private:
  DesktopShell& _shell;
};

}  // namespace mp
