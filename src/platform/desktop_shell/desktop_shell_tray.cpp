// The tray menu, the hotkeys, start with the session and quitting.
#include "platform/desktop_shell/desktop_shell.h"
#include "core/async/spawn.h"
#include "platform/desktop_shell/shell_commands.h"
#include "platform/desktop_shell/shell_state.h"
#include "platform/desktop_shell/shell_tray_menu.h"
#include "platform/hotkeys/hotkey_service.h"

#include <cstdio>
#include <exception>

namespace mp {

namespace {

// Rethrows the captured exception to learn its type: a std::exception gives its message read as
// UTF-8, anything else a fixed text. `failure` must not be null.
QString reason(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace

void DesktopShell::initTray() {
  if (!_desk.tray) return;
  try {
    // The listener is set before the icon appears, so the first click already has a receiver. A
    // failure in one of these steps skips the rest, prints one line and lets the program start
    // without a complete tray.
    _desk.tray->setListener(this);
    _desk.tray->show(_desk.trayIcon, QStringLiteral("Mirel Pindle"));
    rebuildTrayMenu();
  } catch (...) {
    std::fprintf(stderr, "tray unavailable: %s\n", qPrintable(reason(std::current_exception())));
  }
}

// Builds the whole menu anew, because its check marks and the quiet entry are fixed when it is
// built. Call it after changing a setting the menu shows.
void DesktopShell::rebuildTrayMenu() {
  if (!_desk.tray) return;
  _desk.tray->setMenu(trayMenuEntries(_state.settings()));
}

// The alert window counts as "not the main window" here, so a click leaves it through `enterApp`
// just as it leaves the widget.
void DesktopShell::onTrayClick() {
  if (_mode == ShellMode::app)
    _window.focus();
  else
    enterApp();
}

// The keys are the ones `trayMenuEntries` gives its entries; an unknown key does nothing.
void DesktopShell::onTrayMenuItem(const QString& key) {
  ShellCommands* c = _desk.commands;
  auto setWidgetMode = [this](WidgetMode mode) {
    // The setting is stored first because the rebuilt menu reads it for its check marks: after
    // `m_overlay` only that entry is checked. The window is entered again only while it is the
    // widget, so choosing a mode does not pull the user out of the main window or an alert.
    _state.updateSettings([mode](Settings& s) { s.widgetMode = mode; });
    rebuildTrayMenu();
    if (_mode == ShellMode::widget) enterWidget();
  };
  if (key == u"open")
    enterApp();
  else if (key == u"quick")
    enterApp(QStringLiteral("quickAdd"));
  else if (key == u"settings")
    enterApp(QStringLiteral("settings"));
  else if (key == u"m_sticky")
    setWidgetMode(WidgetMode::sticky);
  else if (key == u"m_overlay")
    setWidgetMode(WidgetMode::overlay);
  else if (key == u"m_off")
    setWidgetMode(WidgetMode::off);
  else if (key == u"assistant")
    enterApp(QStringLiteral("assistant"));
  else if (key == u"power")
    enterApp(QStringLiteral("power"));
  else if (key == u"interact")
    toggleInteractive();
  else if (key == u"silence")
    _state.dismissAll();
  else if (key == u"quit")
    spawn(quit(), QStringLiteral("quit"));
  else if (c) {
    // These entries need the commands object and do nothing without one.
    if (key == u"narrate")
      c->narrate(QStringLiteral("today"));
    else if (key == u"narrate_soon")
      c->narrate(QStringLiteral("soon"));
    else if (key == u"narrate_week")
      c->narrate(QStringLiteral("week"));
    else if (key == u"read_mail")
      c->readEmailsAloud();
    else if (key == u"v_mute") {
      c->toggleMuteAll();
      rebuildTrayMenu();
    } else if (key == u"v_hour") {
      // 3600 seconds is the hour the entry promises. The rebuild lets the menu swap this entry for
      // `v_talk`, whose empty value ends the quiet time.
      c->setVoiceQuiet(3600);
      rebuildTrayMenu();
    } else if (key == u"v_talk") {
      c->setVoiceQuiet(std::nullopt);
      rebuildTrayMenu();
    }
  }
}

// Removes the earlier registrations before adding, so it can be called again after each settings
// change. With hotkeys switched off it stops after the removal and none stay registered.
void DesktopShell::applyHotkeys() {
  if (!_desk.hotkeys) return;
  for (int id : _hotKeys) {
    // Each removal is tried on its own, so one that fails does not keep the others registered.
    try {
      _desk.hotkeys->remove(id);
    } catch (...) {
    }
  }
  _hotKeys.clear();
  if (!_state.settings().hotkeysEnabled) return;
  for (const HotkeyBinding& binding : hotkeyBindings()) {
    try {
      const int action = static_cast<int>(binding.action);
      // An id is stored only when `add` succeeds, so `_hotKeys` lists just what was registered. A
      // failing letter costs only itself: if `B` is refused, `H` is still tried.
      _hotKeys.append(_desk.hotkeys->add(binding.letter, [this, action] { runHotkey(action); }));
    } catch (...) {
      std::fprintf(stderr, "hotkey failed: %s\n", qPrintable(reason(std::current_exception())));
    }
  }
}

// Takes an int because desktop_shell.h does not declare HotkeyAction; `applyHotkeys` casts the
// action to int and this casts it back.
void DesktopShell::runHotkey(int action) {
  ShellCommands* c = _desk.commands;
  switch (static_cast<HotkeyAction>(action)) {
    case HotkeyAction::toggleInteractive: toggleInteractive(); break;
    case HotkeyAction::toggleWidgetVisible: toggleWidgetVisible(); break;
    case HotkeyAction::quickAdd: enterApp(QStringLiteral("quickAdd")); break;
    case HotkeyAction::dismissAll: _state.dismissAll(); break;
    case HotkeyAction::assistant: enterApp(QStringLiteral("assistant")); break;
    case HotkeyAction::power: enterApp(QStringLiteral("power")); break;
    case HotkeyAction::complete:
      if (c) c->completeNewestAlert();
      break;
    case HotkeyAction::snooze:
      if (c) c->snoozeNewestAlert();
      break;
    case HotkeyAction::narrateToday:
      if (c) c->narrate(QStringLiteral("today"));
      break;
    case HotkeyAction::narrateSoon:
      if (c) c->narrate(QStringLiteral("soon"));
      break;
    case HotkeyAction::narrateWeek:
      if (c) c->narrate(QStringLiteral("week"));
      break;
    case HotkeyAction::readMail:
      if (c) c->readEmailsAloud();
      break;
    case HotkeyAction::toggleMute:
      if (c) c->toggleMuteAll();
      // The menu shows the mute state as a check mark, so it has to follow a change made by hotkey
      // too.
      rebuildTrayMenu();
      break;
  }
}

// Hiding here leaves `_mode` as it is, which tells the next press what to bring back: the main
// window is just shown, while the other modes go through `enterWidget`.
void DesktopShell::toggleWidgetVisible() {
  if (_window.isVisible())
    _window.hide();
  else if (_mode == ShellMode::app)
    _window.show(true);
  else
    enterWidget();
}

void DesktopShell::applyStartup() {
  if (_desk.applyStartup) _desk.applyStartup(_state.settings().launchAtStartup);
}

QCoro::Task<> DesktopShell::quit() {
  if (_quitting) co_return;
  // Set before the first wait, so a second quit arriving during the flush returns at once.
  _quitting = true;
  if (_desk.commands) {
    try {
      // Awaited before the window is destroyed, since that ends the event loop and the writes must
      // be finished by then. A failed flush is printed and quitting goes on.
      co_await _desk.commands->flushAll();
    } catch (...) {
      std::fprintf(stderr, "quit: %s\n", qPrintable(reason(std::current_exception())));
    }
  }
  // A failure here is dropped so that the window is still destroyed and the program ends.
  try {
    if (_desk.hotkeys) _desk.hotkeys->removeAll();
    _hotKeys.clear();
    if (_desk.tray) _desk.tray->remove();
  } catch (...) {
  }
  // Destroying the window sends it no close request to refuse, but a session
  // ending may: let it through from now on.
  _window.setCloseIntercepted(false);
  _window.destroy();
}

}  // namespace mp
