#pragma once

#include <QList>
#include <QString>

namespace mp {

// One line of the hotkeys section's list.
struct HotkeyLine {
  QString keys;  // "Ctrl + Alt + B"
  QString description;
};

// The global hotkeys as the section lists them: fixed text, in order. The
// speech mute key the desktop shell also registers is not listed.
const QList<HotkeyLine>& hotkeyLines();

}  // namespace mp
