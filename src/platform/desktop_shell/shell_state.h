#pragma once

#include "core/settings/settings.h"

#include <functional>

namespace mp {

class AppState;

// What the shell needs of the application state: the live settings, their
// change, and dismissing every active alert.
class ShellState {
 public:
  virtual ~ShellState() = default;
  virtual const Settings& settings() const = 0;
  virtual void updateSettings(const std::function<void(Settings&)>& mutate) = 0;
  virtual void dismissAll() = 0;
};

// The shell's view of the application state.
class AppStateForShell final : public ShellState {
 public:
  explicit AppStateForShell(AppState& state) : _state(state) {}
  const Settings& settings() const override;
  void updateSettings(const std::function<void(Settings&)>& mutate) override;
  void dismissAll() override;

 private:
  AppState& _state;
};

}  // namespace mp
