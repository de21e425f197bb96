/*
 * Turns each desktop step into one line of text that a test can compare in order. Every step goes
 * through one private recorder, which either logs it or throws when its name is listed as failing.
 */
#pragma once

#include "core/ports/desktop_steps.h"

#include <QStringList>

#include <stdexcept>

namespace mp::test {

// Records each desktop step asked, one line each ("applyWidgetSettings",
// "setResizable false", "enterApp settings:ai", …); a step named in `failing`
// throws instead.
class FakeDesktopSteps final : public DesktopSteps {
 public:
  QStringList calls;
  QStringList failing;
  QList<DesktopDisplay> displays;
  bool isInteractive = true;

  // Being a coroutine, this delivers a scripted failure through its task, while the plain methods
  // throw straight at the caller.
  QCoro::Task<> applyWidgetSettings() override {
    record(QStringLiteral("applyWidgetSettings"));
    co_return;
  }
  void setResizable(bool on) override {
    record(QStringLiteral("setResizable"), on ? QStringLiteral("true") : QStringLiteral("false"));
  }
  void applyHotkeys() override { record(QStringLiteral("applyHotkeys")); }
  void applyStartup() override { record(QStringLiteral("applyStartup")); }
  void rebuildTrayMenu() override { record(QStringLiteral("rebuildTrayMenu")); }
  QList<DesktopDisplay> refreshDisplays() override {
    record(QStringLiteral("refreshDisplays"));
    return displays;
  }
  void enterApp(std::optional<QString> request = std::nullopt) override {
    record(QStringLiteral("enterApp"), request.value_or(QString()));
  }
  void focusWindow() override { record(QStringLiteral("focusWindow")); }
  void hideWindow() override { record(QStringLiteral("hideWindow")); }
  bool interactive() const override { return isInteractive; }

  void setInteractive(bool on) {
    // Set before the signal, so a slot that asks interactive() gets the new value.
    isInteractive = on;
    emit interactiveChanged(on);
  }

 private:
  void record(const QString& step, const QString& argument = {}) {
    // Matched on the step name without its argument: "setResizable" fails both true and false, and
    // a failed step leaves no line.
    if (failing.contains(step)) throw std::runtime_error(step.toStdString() + " failed");
    calls.append(argument.isEmpty() ? step : step + QLatin1Char(' ') + argument);
  }
};

}  // namespace mp::test
