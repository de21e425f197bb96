#pragma once

#include "core/ports/app_window_shell.h"

namespace mp {

class DesktopShell;

// The desktop shell as the main window reaches it. A window operation that
// fails prints one line and leaves the window as it is.
class DesktopShellAppWindow final : public AppWindowShell {
  Q_OBJECT

 public:
  explicit DesktopShellAppWindow(DesktopShell& shell, QObject* parent = nullptr);

  std::optional<QString> takePendingRequest() override;
  void enterWidget() override;
  void minimizeWindow() override;
  void toggleMaximize() override;
  void closeWindow() override;

 private:
  DesktopShell& _shell;
};

}  // namespace mp
