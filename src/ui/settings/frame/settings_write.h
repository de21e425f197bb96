#pragma once

#include "ui/kit/view_context.h"

#include <functional>

namespace mp {

struct Settings;

// The desktop effects a write re-applies besides the tray menu, which always
// follows the settings.
struct SettingsEffects {
  bool widgetApply = false;  // the widget window's place, size and look
  bool hotkeys = false;      // the global hotkeys
  bool startup = false;      // the start-up entry of the desktop session
};

// The settings page's one write path, handed to every section:
//   write([](Settings& s) { s.use24h = true; });
//   write([&](Settings& s) { s.launchAtStartup = on; }, {.startup = true});
// It changes the live settings through the state (save, notify, re-plan),
// then starts the asked desktop steps and the tray menu's rebuild without
// waiting for them; a step that fails prints its one line and the setting
// stays stored. Without a desktop (tests, a view outside the program) only
// the state changes.
class SettingsWrite {
 public:
  explicit SettingsWrite(const ViewContext& context) : _context(context) {}

  void operator()(const std::function<void(Settings&)>& change, SettingsEffects effects = {}) const;

 private:
  ViewContext _context;
};

}  // namespace mp
