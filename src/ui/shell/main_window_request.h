#pragma once

#include "ui/add_menu/add_kind.h"

#include <QString>

#include <optional>

namespace mp {

// What one request asks of the main window. Requests come only from inside
// the program (the tray, the hot keys, the desktop widget).
struct MainWindowRequest {
  // What runs once the window has been drawn with the new section.
  enum class After { nothing, newReminder, editReminder, googleCalendars, add, powerTimer, medications, medication };

  std::optional<int> tab;
  // Set: the settings section becomes this (none clears it).
  std::optional<std::optional<QString>> settingsSection;
  std::optional<QString> openNote;
  After after = After::nothing;
  QString reminderId;  // for editReminder; the medicine group for medication
  AddKind kind = AddKind::todo;  // for add
};

// The first form the text matches, compared case-sensitively; none when the
// text is no request (an unknown form or an unknown kind after "new:").
std::optional<MainWindowRequest> parseRequest(const QString& text);

}  // namespace mp
