/*
 * Supplies the fixed list of shortcuts and their descriptions as display text. The entries are
 * plain strings with no link to a key code or an action, so changing one alters what is shown and
 * not what a key does.
 */
#include "ui/settings/hotkeys/hotkeys_snapshot.h"

namespace mp {

const QList<HotkeyLine>& hotkeyLines() {
  // Built on the first call and shared afterwards, so callers may keep the reference. The order
  // here is the order of the returned list.
  static const QList<HotkeyLine> lines{
      {QStringLiteral("Ctrl + Alt + B"), QStringLiteral("Make the overlay clickable / click-through")},
      {QStringLiteral("Ctrl + Alt + H"), QStringLiteral("Hide / show the widget")},
      {QStringLiteral("Ctrl + Alt + N"), QStringLiteral("Quick add reminder")},
      {QStringLiteral("Ctrl + Alt + D"), QStringLiteral("Mark the current alert done")},
      {QStringLiteral("Ctrl + Alt + S"), QStringLiteral("Snooze the current alert")},
      {QStringLiteral("Ctrl + Alt + M"), QStringLiteral("Silence & dismiss all alerts")},
      {QStringLiteral("Ctrl + Alt + R"), QStringLiteral("Read out the rest of today")},
      {QStringLiteral("Ctrl + Alt + U"), QStringLiteral("Read out what's coming up / due soon")},
      {QStringLiteral("Ctrl + Alt + W"), QStringLiteral("Read out this week")},
      {QStringLiteral("Ctrl + Alt + E"), QStringLiteral("Read out new email")},
      {QStringLiteral("Ctrl + Alt + A"), QStringLiteral("Open Pindle AI")},
      {QStringLiteral("Ctrl + Alt + P"), QStringLiteral("Power timer (shut down, restart, sleep…)")},
  };
  return lines;
}

}  // namespace mp
