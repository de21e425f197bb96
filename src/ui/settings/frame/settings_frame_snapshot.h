#pragma once

#include "ui/settings/frame/settings_sections.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

// Where the settings page stands: the selected section and whether the narrow
// layout shows the index. It lives as long as the main window's view, so the
// selection survives visits to other tabs.
struct SettingsFrameState {
  QString sec = kDefaultSettingsSection;
  bool index = true;
  // The section to open the last build was given; only a different one moves the page.
  std::optional<QString> toOpen;

  // The first build: that section in the narrow layout, else the index.
  static SettingsFrameState start(const std::optional<QString>& toOpen);
  // A later build with the shell's section to open; true when the page moved.
  bool follow(const std::optional<QString>& toOpen);
  // A row of the side navigation: the section only.
  void pick(const QString& id) { sec = id; }
  // A row of the narrow index: that section, shown on its own.
  void open(const QString& id) {
    sec = id;
    index = false;
  }
  // A request to go back (Alt+Left, the mouse's back button, Esc). Only the
  // narrow section view of the visible tab takes it, returning to the index;
  // false lets it pass.
  bool back(bool shown, double windowWidth);
};

// Wider than this (in logical pixels, of the whole window) the page shows the
// side navigation; this width itself is narrow.
constexpr double kSettingsWideAbove = 820;
// The side navigation's column.
constexpr int kSettingsNavWidth = 250;
// The greatest width of a section body beside the navigation.
constexpr int kSettingsBodyMaxWidth = 760;

bool settingsWide(double windowWidth);

struct SettingsNavRow {
  QString id;
  QString title;
  QString subtitle;
  QString icon;
  Argb groupColor = 0;
  bool selected = false;  // the side navigation's highlight; the index never highlights
};
struct SettingsNavGroup {
  QString caption;  // the group's name in capitals
  QList<SettingsNavRow> rows;
};

// What the frame shows for a window this wide.
struct SettingsFrameSnapshot {
  bool wide = false;
  // Narrow layout: the index, or one section under a header line.
  bool showIndex = false;
  // The body's builder: the selected id when the table has it, else the general one.
  QString bodyId;
  // The narrow header's title: the selected row's, else "Settings".
  QString headerTitle;
  // Narrower margins around the body below 600 px.
  bool narrowMargins = false;
  QList<SettingsNavGroup> groups;
};
SettingsFrameSnapshot settingsFrameSnapshot(const SettingsFrameState& state, double windowWidth);

}  // namespace mp
