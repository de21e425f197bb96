#pragma once

#include "platform/desktop_shell/shell_state.h"

namespace mp::test {

// Settings the test sets directly; counts writes and dismissals.
class FakeShellState final : public ShellState {
 public:
  Settings values;
  int updates = 0;
  int dismissals = 0;

  const Settings& settings() const override { return values; }
  void updateSettings(const std::function<void(Settings&)>& mutate) override {
    mutate(values);
    ++updates;
  }
  void dismissAll() override { ++dismissals; }
};

}  // namespace mp::test
