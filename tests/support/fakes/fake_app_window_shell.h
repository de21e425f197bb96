#pragma once

#include "core/ports/app_window_shell.h"

#include <QStringList>

namespace mp::test {

// A desktop shell for the main window: holds a pending request, sends live
// ones through send(), and records the window buttons pressed.
class FakeAppWindowShell final : public AppWindowShell {
 public:
  std::optional<QString> pending;
  QStringList calls;

  std::optional<QString> takePendingRequest() override { return std::exchange(pending, std::nullopt); }
  void enterWidget() override { calls.append(QStringLiteral("enterWidget")); }
  void minimizeWindow() override { calls.append(QStringLiteral("minimize")); }
  void toggleMaximize() override { calls.append(QStringLiteral("toggleMaximize")); }
  void closeWindow() override { calls.append(QStringLiteral("close")); }

  void send(const QString& text) { emit request(text); }
};

}  // namespace mp::test
