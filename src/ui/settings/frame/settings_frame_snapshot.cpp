/*
 * Holds the settings page's navigation rules and turns its state and a window width into what the
 * frame shows. The page changes the state through follow, pick, open and back, then takes a fresh
 * snapshot; nothing here touches widgets.
 */
#include "ui/settings/frame/settings_frame_snapshot.h"

#include "ui/kit/sizes.h"

namespace mp {

SettingsFrameState SettingsFrameState::start(const std::optional<QString>& toOpen) {
  SettingsFrameState state;
  state.sec = toOpen.value_or(kDefaultSettingsSection);
  state.index = !toOpen;
  state.toOpen = toOpen;
  return state;
}

bool SettingsFrameState::follow(const std::optional<QString>& next) {
  const std::optional<QString> previous = toOpen;
  toOpen = next;
  // A null request has been recorded by now, so the same section can be asked for again after one:
  // starting from null, the calls email, null, email move the page on the first and third, while
  // email twice in a row moves it once.
  if (!next || next == previous) return false;
  open(*next);
  return true;
}

bool SettingsFrameState::back(bool shown, double windowWidth) {
  if (!shown || settingsWide(windowWidth) || index) return false;
  index = true;
  return true;
}

bool settingsWide(double windowWidth) { return windowWidth > kSettingsWideAbove; }

SettingsFrameSnapshot settingsFrameSnapshot(const SettingsFrameState& state, double windowWidth) {
  SettingsFrameSnapshot s;
  s.wide = settingsWide(windowWidth);
  s.showIndex = !s.wide && state.index;
  const SettingsSectionInfo* row = findSettingsSection(state.sec);
  s.bodyId = row ? row->id : kDefaultSettingsSection;
  s.headerTitle = row ? row->title : QStringLiteral("Settings");
  s.narrowMargins = Sizes::phone(windowWidth);
  for (const SettingsGroupInfo& g : settingsGroups()) {
    SettingsNavGroup group{g.name.toUpper(), {}};
    // The highlight compares with state.sec, not bodyId, so an unknown id opens the default body
    // with no row highlighted.
    for (const SettingsSectionInfo* r : g.sections)
      group.rows.append({r->id, r->title, r->subtitle, r->icon, g.color, s.wide && r->id == state.sec});
    s.groups.append(group);
  }
  return s;
}

}  // namespace mp
