/*
 * Builds the menu of one phone notification and carries out what the user picks. The two halves
 * are joined by the entry keys: phoneItemMenuEntries() writes them and showPhoneItemMenu()
 * branches on the one that comes back, so a key changed in one must change in the other. The
 * choice arrives after a wait, during which the widget that asked may have gone.
 */
#include "ui/phone/phone_item_menu.h"

#include "core/phone/phone_choices.h"
#include "core/phone/phone_hub.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/presenter.h"
#include "ui/phone/phone_card_snapshot.h"
#include "ui/phone/phone_choices_dialog.h"

#include <QPointer>
#include <QWidget>

namespace mp {

namespace {

// Menus read "&" as the mark of a shortcut key.
QString menuText(const QString& text) {
  // "Q&A" becomes "Q&&A", which a menu shows as "Q&A".
  QString shown = text;
  return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

QList<MenuEntry> phoneItemMenuEntries(const PhoneItem& item, const Settings& settings) {
  QList<MenuEntry> entries;
  entries.append({.key = QStringLiteral("todo1"), .label = QStringLiteral("Make this one a to-do"),
                  .icon = QStringLiteral("add_task")});
  const QString app = item.appName.isEmpty() ? QStringLiteral("this app") : phoneOneLine(item.appName, kPhoneAppNameMax);
  // Disabled because it serves as a heading for the modes below and is no choice itself.
  entries.append({.key = QStringLiteral("caption"), .label = menuText(app) + QStringLiteral(" notifications from now on:"),
                  .enabled = false, .separatorBefore = true});
  const QString current = settings.phoneModeOf(item.app);
  for (const PhoneMode& m : phoneModes())
    entries.append({.key = QStringLiteral("mode:") + m.mode, .label = m.label, .icon = m.icon,
                    .checkable = true, .checked = m.mode == current});
  entries.append({.key = QStringLiteral("all"), .label = QStringLiteral("Choose for every app…"),
                  .icon = QStringLiteral("tune"), .separatorBefore = true});
  return entries;
}

QCoro::Task<> showPhoneItemMenu(ViewContext ctx, QWidget* from, PhoneItemPtr item, std::optional<QPoint> at,
                                std::function<void()> onDone) {
  if (!ctx.state || !item) co_return;
  // `from` is used directly just to open the menu; after the wait, `owner` tells whether the
  // widget still exists.
  QPointer<QWidget> owner(from);
  QList<MenuEntry> entries = phoneItemMenuEntries(*item, ctx.state->settings());
  std::optional<QString> chosen;
  if (at) {
    auto asking = ctx.presenter->menuAt(from, *at, std::move(entries));
    chosen = co_await std::move(asking);
  } else {
    auto asking = ctx.presenter->menu(from, std::move(entries));
    chosen = co_await std::move(asking);
  }
  // Closing the menu without a choice changes nothing, and `onDone` does not run.
  if (!chosen) co_return;
  AppState& state = *ctx.state;
  if (*chosen == u"todo1") {
    phoneToTodo(state, *item);
    if (onDone) onDone();
    // Tested after onDone(), since that callback may remove the widget the snack bar needs.
    if (owner) {
      auto telling = ctx.presenter->snackbar(
          owner, {.text = QStringLiteral("Added to your to-dos: ") + phoneOneLine(item->headline(), kPhoneTitleMax)});
      co_await std::move(telling);
    }
  } else if (chosen->startsWith(QLatin1String("mode:"))) {
    // Drops the five characters of "mode:", so "mode:hide" gives "hide".
    const QString mode = chosen->mid(5);
    setPhoneMode(state, item->app, mode);
    // This PC only: the notification stays on the phone.
    if (mode == u"hide" && ctx.services.phoneHub) ctx.services.phoneHub->dismiss(item);
    // The mode is a rule for the app; this also turns the notification at hand into a to-do.
    if (mode == u"todo") phoneToTodo(state, *item);
    if (mode != u"alert" && onDone) onDone();
  } else if (*chosen == u"all" && owner) {
    auto showing = showPhoneChoicesDialog(ctx, owner);
    co_await std::move(showing);
  }
}

}  // namespace mp
