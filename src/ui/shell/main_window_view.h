#pragma once

#include "ui/add_menu/add_kind.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/shell/main_window_snapshot.h"
#include "ui/shell/shell_fields.h"

#include <functional>
#include <vector>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace mp {

class AddButton;
class AlertOverlay;
class AppWindowShell;
class BottomNav;
class FrameProbe;
class NavRail;
class Openers;
class SectionPages;
class SideBar;
class UpdateBanner;
class UpdateOffer;
class Utilities;
class WindowBar;

// What the main window reaches besides the view context.
struct MainWindowPorts {
  AppWindowShell& shell;
  // The editors and dialogs it opens.
  Openers& openers;
  // Null while there is no updater.
  UpdateOffer* updates = nullptr;
};

// The main window: the eleven sections in one stack with the navigation for
// the window's width (side bar, rail or bottom bar), the newest alert over
// any section but Today, the update banner and the window's own title bar.
// A new one is made every time the main window opens; at its start it takes
// the request that waited for it and then listens for more.
class MainWindow : public ReactiveView {
  Q_OBJECT

 public:
  MainWindow(const ViewContext& context, MainWindowPorts ports, QWidget* parent = nullptr);
  ~MainWindow() override;

  const ShellFields& fields() const { return _fields; }
  const MainWindowSnapshot& snapshot() const { return _snapshot; }
  SectionPages* pages() const { return _pages; }

  // The side bar's, the rail's and the bottom bar's first four entries.
  void go(int section);
  // Acts on a main-window request; nothing while the window is not shown.
  void handle(const QString& request);
  // Switches to the assistant and has it send `prompt`, even the same one again.
  void askAi(const QString& prompt);
  // Starts adding one thing; nothing while the window is not shown.
  void add(AddKind kind);
  // Opens the add menu at `button` and starts the chosen kind.
  void plus(QWidget* button);
  // The phone layout's "More" sheet.
  void openMore();

 protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void changed();
  // Acts on a main-window request, shown or not: the pages' way to move the window.
  void follow(const QString& request);
  void afterNextFrame(std::function<void()> action);
  void runAfterFrame();
  void place();
  void startFade();

  ViewContext _context;
  MainWindowPorts _ports;
  ShellFields _fields;
  MainWindowSnapshot _snapshot;
  std::vector<std::function<void()>> _afterFrame;

  WindowBar* _windowBar;
  SideBar* _sideBar;
  NavRail* _rail;
  QWidget* _divider;
  QWidget* _content;
  QWidget* _stopTalking = nullptr;
  UpdateBanner* _banner;
  SectionPages* _pages;
  AlertOverlay* _overlay;
  AddButton* _floatingAdd;
  BottomNav* _bottomNav;
  Utilities* _sideUtilities;
  Utilities* _railUtilities;
  FrameProbe* _probe;
  QGraphicsOpacityEffect* _opacity;
  QVariantAnimation* _fade = nullptr;
};

}  // namespace mp
