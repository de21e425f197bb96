#pragma once

#include <QString>

#include <optional>

namespace mp {

// The main window's sections; the index is the section number everywhere.
enum Section : int {
  kToday = 0,
  kReminders,
  kCalendar,
  kNotes,
  kShopping,
  kInbox,
  kPhone,
  kAssistant,
  kHistory,
  kDevices,
  kSettings,
};
inline constexpr int kSectionCount = 11;

struct SectionInfo {
  QString title;
  QString icon;        // when not chosen
  QString chosenIcon;  // when chosen
  // The page's greatest width; none: the whole content area.
  std::optional<int> maxWidth;
};

const SectionInfo& sectionInfo(int section);

// The side bar leaves a gap above these, grouping the sections.
bool gapBefore(int section);

}  // namespace mp
