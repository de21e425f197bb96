#pragma once

#include "core/settings/settings.h"
#include "platform/tray/tray_service.h"

#include <QChar>
#include <QList>

namespace mp {

// The tray menu for these settings, in its fixed order.
QList<TrayEntry> trayMenuEntries(const Settings& settings);

// The thirteen Ctrl+Alt hotkeys in the order they are registered.
enum class HotkeyAction {
  toggleInteractive,
  toggleWidgetVisible,
  quickAdd,
  complete,
  snooze,
  dismissAll,
  narrateToday,
  narrateSoon,
  narrateWeek,
  readMail,
  assistant,
  power,
  toggleMute,
};
struct HotkeyBinding {
  QChar letter;
  HotkeyAction action;
};
const QList<HotkeyBinding>& hotkeyBindings();

}  // namespace mp
