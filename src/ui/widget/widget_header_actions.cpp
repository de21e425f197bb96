/*
 * Runs the header's voice button, add button and two menus. Each menu is a spawned coroutine that
 * waits on the presenter and goes on only if a choice was made and the card is still there. An
 * options choice is a key from widgetOptionsMenu(), which choose() matches to a settings change, a
 * voice or reading action, or a desktop step. Where settings and a desktop step go together, the
 * settings are stored first, so the step works from the new values.
 */
#include "ui/widget/widget_header_actions.h"

#include "core/async/spawn.h"
#include "core/email/email_read_out.h"
#include "core/ports/desktop_steps.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/voice/quiet_time.h"
#include "ui/add_menu/add_menu.h"
#include "ui/kit/presenter.h"
#include "ui/widget/widget_header_snapshot.h"

#include <QWidget>

#include <exception>

namespace mp {

WidgetHeaderActions::WidgetHeaderActions(const ViewContext& ctx, QWidget* view, Hooks hooks)
    : QObject(view), _ctx(ctx), _view(view), _hooks(std::move(hooks)) {}

void WidgetHeaderActions::enterApp(const std::optional<QString>& request) {
  if (_ctx.services.desktop) _ctx.services.desktop->enterApp(request);
}

void WidgetHeaderActions::pressVoice() {
  // Worked out again at the press, not taken from the drawn header: if the voice has come back
  // since, there is no button and the press does nothing.
  const std::optional<WidgetVoiceButton> button = widgetVoiceButton(_ctx.state->settings());
  VoiceRouter* voice = _ctx.services.voice;
  if (!button || !voice) return;
  if (button->press == VoicePress::endQuiet)
    setVoiceQuiet(*_ctx.state, *voice, std::nullopt, true);
  else
    toggleMuteAll(*_ctx.state, *voice);
  // Follows the voice change, so the tray menu is built from the new state.
  if (_ctx.services.desktop) _ctx.services.desktop->rebuildTrayMenu();
}

void WidgetHeaderActions::openOptions(QPoint globalPos) {
  spawn(runOptions(globalPos), QStringLiteral("widget options"));
}

void WidgetHeaderActions::openSections(QPoint globalPos) {
  spawn(runSections(globalPos), QStringLiteral("widget sections"));
}

void WidgetHeaderActions::plus(QWidget* button) {
  // An open panel closes without a menu.
  if (_hooks.addOpen && _hooks.addOpen()) {
    if (_hooks.closeAdd) _hooks.closeAdd();
    return;
  }
  // runPlus() takes the button as a QPointer, so it can tell if a redraw destroyed it.
  spawn(runPlus(button), QStringLiteral("widget add"));
}

QCoro::Task<> WidgetHeaderActions::runOptions(QPoint globalPos) {
  if (!_view) co_return;
  QPointer<WidgetHeaderActions> self(this);
  auto menu = _ctx.presenter->menuAt(_view, globalPos, widgetOptionsMenu(_ctx.state->settings()));
  const std::optional<QString> chosen = co_await std::move(menu);
  // `self` must be tested before `_view`, which is a member of the object that may be gone.
  if (!chosen || !self || !self->_view) co_return;
  // The point is passed on because the "sections" choice opens its own menu in the same place.
  auto carry = choose(*chosen, globalPos);
  co_await std::move(carry);
}

void WidgetHeaderActions::narrate(const char* scope) {
  const std::optional<NarrationScope> s = settingFromText<NarrationScope>(QString::fromLatin1(scope));
  // Spawned, not awaited, so the options menu's coroutine ends without waiting for the reading to
  // finish.
  spawn(_ctx.state->narrate({.scope = s}), QStringLiteral("narrate"));
}

void WidgetHeaderActions::readMail() {
  if (!_ctx.services.email) return;
  spawn(readEmailsAloud(*_ctx.services.email, _ctx.state->ports.speaker), QStringLiteral("read mail"));
}

// `change` is taken by value, so the coroutine owns it. No member is read after the wait, which
// lets the work finish without this object.
QCoro::Task<> WidgetHeaderActions::applyWindowSetting(std::function<void(Settings&)> change, bool rebuildTray) {
  // The card may go while the window is placed again (a change of mode): keep what is needed.
  DesktopSteps* desktop = _ctx.services.desktop;
  _ctx.state->updateSettings(change);
  // Without a desktop the setting is still stored; only the placing and the tray are skipped.
  if (!desktop) co_return;
  auto placing = desktop->applyWidgetSettings();
  co_await std::move(placing);
  if (rebuildTray) desktop->rebuildTrayMenu();
}

// Copies the service pointers into locals before any wait, and touches no member after one. A key
// that matches no branch does nothing.
QCoro::Task<> WidgetHeaderActions::choose(QString choice, QPoint globalPos) {
  AppState& state = *_ctx.state;
  VoiceRouter* voice = _ctx.services.voice;
  DesktopSteps* desktop = _ctx.services.desktop;
  // Captures the desktop pointer alone, so it does not depend on this object.
  const auto rebuildTray = [desktop] {
    if (desktop) desktop->rebuildTrayMenu();
  };
  if (choice == QLatin1String("open")) {
    enterApp(std::nullopt);
  } else if (choice == QLatin1String("narrate")) {
    narrate("today");
  } else if (choice == QLatin1String("narrate_soon")) {
    narrate("soon");
  } else if (choice == QLatin1String("narrate_week")) {
    narrate("week");
  } else if (choice == QLatin1String("read_mail")) {
    readMail();
  } else if (choice == QLatin1String("power")) {
    enterApp(QStringLiteral("power"));
  } else if (choice == QLatin1String("mute")) {
    if (voice) toggleMuteAll(state, *voice);
    rebuildTray();
  } else if (choice == QLatin1String("talk")) {
    if (voice) setVoiceQuiet(state, *voice, std::nullopt, true);
    rebuildTray();
  } else if (choice == QLatin1String("quiet")) {
    if (voice) setVoiceQuiet(state, *voice, hours(1));
    rebuildTray();
  } else if (choice == QLatin1String("what_voice")) {
    enterApp(QStringLiteral("settings:narration"));
  } else if (choice == QLatin1String("history")) {
    enterApp(QStringLiteral("history"));
  } else if (choice == QLatin1String("sticky") || choice == QLatin1String("overlay")) {
    // These two entries set a mode and do not toggle: choosing the ticked one keeps the mode and
    // places the window again.
    const WidgetMode mode = choice == QLatin1String("sticky") ? WidgetMode::sticky : WidgetMode::overlay;
    auto applying = applyWindowSetting([mode](Settings& s) { s.widgetMode = mode; }, true);
    co_await std::move(applying);
  } else if (choice == QLatin1String("ontop")) {
    // Flips the value stored at this moment, not the one the menu showed when it opened. The tray
    // menu is left as it is.
    auto applying = applyWindowSetting([](Settings& s) { s.stickyOnTop = !s.stickyOnTop; }, false);
    co_await std::move(applying);
  } else if (choice == QLatin1String("lock")) {
    state.updateSettings([](Settings& s) { s.widgetLocked = !s.widgetLocked; });
    // Reads the setting back after the flip: once locked is true, the window gets
    // setResizable(false).
    if (desktop) desktop->setResizable(!state.settings().widgetLocked);
  } else if (choice == QLatin1String("range")) {
    // Moves one step per choice, so going from today to week takes two.
    state.updateSettings([](Settings& s) { s.widgetRange = nextWidgetRange(s.widgetRange); });
  } else if (choice == QLatin1String("sections")) {
    if (_view) {
      auto sections = runSections(globalPos);
      co_await std::move(sections);
    }
  } else if (choice == QLatin1String("settings")) {
    enterApp(QStringLiteral("settings:widget"));
  } else if (choice == QLatin1String("hide")) {
    if (desktop) desktop->hideWindow();
  }
}

QCoro::Task<> WidgetHeaderActions::runSections(QPoint globalPos) {
  QPointer<WidgetHeaderActions> self(this);
  AppState& state = *_ctx.state;
  // Taken as references up front, so the loop does not go through `_ctx` after a wait.
  Presenter& presenter = *_ctx.presenter;
  // The card redraws behind the menu after each choice; the menu comes back at the same point.
  while (self && self->_view) {
    // Built anew on each round, so the ticks show the flip just made.
    auto menu = presenter.menuAt(self->_view, globalPos, widgetSectionsMenu(state.settings()));
    const std::optional<QString> chosen = co_await std::move(menu);
    if (!chosen || !self || !self->_view) co_return;
    const QString key = *chosen;
    // The lambda borrows `key`, so it has to run before updateSettings() returns. An unknown key
    // changes nothing and the menu simply comes back.
    state.updateSettings([&key](Settings& s) { flipWidgetSection(s, key); });
  }
}

QCoro::Task<> WidgetHeaderActions::runPlus(QPointer<QWidget> button) {
  if (!button || !_view) co_return;
  QPointer<WidgetHeaderActions> self(this);
  DesktopSteps* desktop = _ctx.services.desktop;
  // The button's lower left corner in window coordinates: a button 24 high at (200, 8) gives (200,
  // 31), as QRect's bottom edge is top + height - 1.
  const QPoint under = button->mapTo(button->window(), button->rect().bottomLeft());
  auto menu = showAddMenu(*_ctx.presenter, button, under);
  const std::optional<AddKind> kind = co_await std::move(menu);
  if (!kind || !self || !self->_view) co_return;
  // To-dos and notes are typed in a panel on the card. Other kinds open the main window with a
  // "new:" request.
  if (*kind == AddKind::todo || *kind == AddKind::note) {
    if (desktop) {
      try {
        desktop->focusWindow();
      } catch (const std::exception&) {
        // The panel opens all the same; typing may just need a click first.
      }
    }
    // Tested again because focusing the window ran code outside this class.
    if (self && self->_view && self->_hooks.openAdd) self->_hooks.openAdd(*kind);
    co_return;
  }
  if (desktop) desktop->enterApp(QStringLiteral("new:") + AddKindX::name(*kind));
}

}  // namespace mp
