#pragma once

#include <QString>

#include <optional>

namespace mp {

// The main window's own state: which section shows and what it hands the
// pages. Nothing of it is stored; every new main window starts from here.
struct ShellFields {
  int tab = 0;
  int fadeTab = 0;
  // Each new value makes the shopping page focus its add box.
  int shopFocus = 0;
  std::optional<QString> openNote;
  std::optional<QString> settingsSection;
  std::optional<QString> askPrompt;
  // A new value makes the assistant page anew.
  int askCount = 0;

  // From the side bar, the rail or the bottom bar's first four entries: the
  // settings section is kept only when going to Settings.
  void go(int section);
  // A tile of the More sheet, the bell, a section request: the section alone.
  void show(int section) { tab = section; }
  void openNoteById(const QString& id);
  void openSettings(std::optional<QString> section);
  void askAi(const QString& prompt);
  void focusShopping();
};

}  // namespace mp
