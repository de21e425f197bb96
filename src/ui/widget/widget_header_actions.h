#pragma once

#include "ui/add_menu/add_kind.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

namespace mp {

struct Settings;

// What the widget header's buttons and menus do: the voice button, the options
// menu, the sections menu and the add button. Settings change through the
// state; the window through the desktop steps. Menus go through the presenter
// and a choice is carried out only while the card still shows; what a choice
// started on the state completes either way.
class WidgetHeaderActions final : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    // Whether an add panel is open.
    std::function<bool()> addOpen;
    std::function<void()> closeAdd;
    // Opens the add panel of `kind` (todo or note).
    std::function<void(AddKind)> openAdd;
  };

  // `view` is the card: menus open over it, and the actions die with it.
  WidgetHeaderActions(const ViewContext& ctx, QWidget* view, Hooks hooks);

  // The header's voice button: ends the quiet time, or turns the voice back on.
  void pressVoice();
  // The options menu at a point on the screen.
  void openOptions(QPoint globalPos);
  // The sections menu at a point, opened again after each choice until dismissed.
  void openSections(QPoint globalPos);
  // The add button: closes an open panel, or opens the add menu under `button`.
  void plus(QWidget* button);

 private:
  // Carries out one options-menu choice made at `globalPos`.
  QCoro::Task<> choose(QString choice, QPoint globalPos);
  QCoro::Task<> runOptions(QPoint globalPos);
  QCoro::Task<> runSections(QPoint globalPos);
  QCoro::Task<> runPlus(QPointer<QWidget> button);
  // A change of the window mode or its keeping on top, then the window placed again.
  QCoro::Task<> applyWindowSetting(std::function<void(Settings&)> change, bool rebuildTray);
  void narrate(const char* scope);
  void readMail();
  void enterApp(const std::optional<QString>& request);

  ViewContext _ctx;
  QPointer<QWidget> _view;
  Hooks _hooks;
};

}  // namespace mp
