/*
 * Changes the window's state in memory only; the pages see it once SectionPages::apply() is given
 * the fields.
 */
#include "ui/shell/shell_fields.h"

#include "ui/shell/sections.h"

namespace mp {

void ShellFields::go(int section) {
  tab = section;
  openNote.reset();
  if (section != kSettings) settingsSection.reset();
}

void ShellFields::openNoteById(const QString& id) {
  tab = kNotes;
  openNote = id;
}

void ShellFields::openSettings(std::optional<QString> section) {
  tab = kSettings;
  settingsSection = std::move(section);
}

void ShellFields::askAi(const QString& prompt) {
  tab = kAssistant;
  askPrompt = prompt;
  // Counts even when the prompt is unchanged, since SectionPages compares this number and not the
  // text.
  ++askCount;
}

void ShellFields::focusShopping() {
  tab = kShopping;
  ++shopFocus;
}

}  // namespace mp
