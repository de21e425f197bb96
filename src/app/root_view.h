#pragma once

#include "platform/desktop_shell/shell_placement.h"
#include "ui/kit/qt_presenter.h"
#include "ui/kit/view_context.h"
#include "ui/theme/theme.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVariantAnimation;

namespace mp {

class AppState;
class DesktopShell;
class SystemColorScheme;

// The view that fills the program's one window. Its content follows the
// shell's mode and is swapped only when the mode changes: a new main window
// each time app mode is entered (deleted when left), the widget in widget mode,
// the alert window in alert mode. It keeps the theme in step with the settings
// and the desktop's preference, cross-fading a change over 200 ms.
class RootView final : public QWidget {
  Q_OBJECT

 public:
  // Makes the main window's view; the root view owns what it returns.
  using MainWindowFactory = std::function<QWidget*(const ViewContext& ctx, DesktopShell& shell)>;

  static constexpr int kThemeFadeMs = 200;

  // `services` are handed to every view; `system` may be null (no desktop preference).
  RootView(AppState& state, DesktopShell& shell, ViewServices services, const SystemColorScheme* system,
           MainWindowFactory makeMainWindow, QWidget* parent = nullptr);
  ~RootView() override;

  const Theme& theme() const { return *_theme; }
  QWidget* content() const { return _content; }
  const ViewContext& context() const { return _ctx; }

 private:
  void showMode(ShellMode mode);
  // Rebuilds the theme when the settings or the desktop's preference changed it.
  void followTheme();
  void applyCurrentTheme();

  AppState& _state;
  DesktopShell& _shell;
  const SystemColorScheme* _system;
  MainWindowFactory _makeMainWindow;
  std::unique_ptr<Theme> _theme;
  std::unique_ptr<QtPresenter> _presenter;
  ViewContext _ctx;
  QPointer<QWidget> _content;
  QPointer<QLabel> _fade;
};

// App mode until the main window exists.
QWidget* makeMainWindowPlaceholder(const ViewContext& ctx);

}  // namespace mp
