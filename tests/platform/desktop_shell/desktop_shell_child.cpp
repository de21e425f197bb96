// The desktop shell in a process of its own on a real X server, driven by
// lines on standard input; answers "ok <command>" once the command took effect.
// The settings' and the widget's desktop steps go through DesktopShellSteps.
// With the argument "beneath" it is instead a plain window that prints
// "pressed" for each click it gets.
#include "core/json/json.h"
#include "platform/desktop_shell/desktop_shell.h"
#include "platform/desktop_shell/desktop_shell_steps.h"
#include "platform/desktop_shell/mode_placeholder.h"
#include "platform/desktop_shell/shell_state.h"
#include "platform/displays/linux_displays.h"
#include "platform/window/linux_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <iostream>
#include <string>

using namespace mp;

namespace {

class ChildState final : public ShellState {
 public:
  Settings values;
  const Settings& settings() const override { return values; }
  void updateSettings(const std::function<void(Settings&)>& mutate) override { mutate(values); }
  void dismissAll() override { std::puts("dismissed"); }
};

class Beneath final : public QWidget {
 protected:
  void mousePressEvent(QMouseEvent*) override {
    std::puts("pressed");
    std::fflush(stdout);
  }
};

void reply(const std::string& line) {
  std::cout << line << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "beneath") {
    Beneath beneath;
    beneath.setWindowTitle(QStringLiteral("beneath"));
    beneath.setStyleSheet(QStringLiteral("background:#3a6b3a;"));
    beneath.setGeometry(0, 0, 1280, 800);
    beneath.show();
    reply("ready");
    return QApplication::exec();
  }

  QWidget host;
  host.setWindowTitle(QStringLiteral("Mirel Pindle"));
  auto* layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  host.resize(320, 460);
  host.winId();

  LinuxWindow window(host);
  LinuxDisplays displays;
  ChildState state;
  DesktopShell shell(window, displays, state);
  DesktopShellSteps steps(shell);
  layout->addWidget(new ModePlaceholder(shell));

  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &input, [&] {
    std::string line;
    if (!std::getline(std::cin, line)) {
      input.setEnabled(false);
      QCoreApplication::exit(0);  // quit() would first ask the windows to close
      return;
    }
    const auto space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    try {
      if (command == "set") {
        Json merged = state.values.toJson();
        merged.merge_patch(parseJson(rest));
        state.values = Settings::fromJson(merged);
      } else if (command == "hold") {
        window.holdFirstShow();
      } else if (command == "release") {
        window.releaseFirstShow();
      } else if (command == "visible") {
        reply(window.isVisible() ? "visible yes" : "visible no");
      } else if (command == "start") {
        shell.start(rest == "autostart");
      } else if (command == "widget") {
        shell.enterWidget();
      } else if (command == "app") {
        shell.enterApp();
      } else if (command == "alert") {
        auto alert = std::make_shared<ActiveAlert>();
        alert->profile.takeover = rest == "takeover";
        shell.presentAlert(*alert);
      } else if (command == "restore") {
        shell.restore();
      } else if (command == "resizable") {
        steps.setResizable(rest == "1");
      } else if (command == "limits") {
        const QWidget* w = &host;
        reply("limits " + std::to_string(w->minimumWidth()) + "x" + std::to_string(w->minimumHeight()) + " " +
              std::to_string(w->maximumWidth()) + "x" + std::to_string(w->maximumHeight()) + " " +
              std::to_string(w->windowHandle() ? w->windowHandle()->maximumWidth() : -1));
      } else if (command == "where") {
        // Where Qt believes the window stands: what menus and system moves start from.
        const QPoint at = host.mapToGlobal(QPoint(0, 0));
        reply("at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
      } else if (command == "hide") {
        steps.hideWindow();
      } else if (command == "toggle") {
        shell.toggleInteractive();
      } else if (command == "shot") {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(rest));
      } else if (command == "quit") {
        QCoreApplication::exit(0);  // quit() would first ask the windows to close
        return;
      }
    } catch (const std::exception& e) {
      reply(std::string("failed ") + e.what());
      return;
    }
    // Lets the window manager act on the requests before the test looks.
    QTimer::singleShot(400, [command] { reply("ok " + command); });
  });
  reply("ready");
  return QApplication::exec();
}
