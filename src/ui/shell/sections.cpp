/*
 * Holds the fixed title, icons and greatest width of the sections and tells where a new group
 * begins. Rows are found by position alone, so they must stand in the order of the Section enum.
 */
#include "ui/shell/sections.h"

#include <array>

namespace mp {

const SectionInfo& sectionInfo(int section) {
  // Built on the first call and kept until the program ends, so returned references stay valid.
  // With fewer rows than kSectionCount it would still compile, leaving blank sections at the end.
  static const std::array<SectionInfo, kSectionCount> table{{
      {QStringLiteral("Today"), QStringLiteral("wb_sunny"), QStringLiteral("wb_sunny"), std::nullopt},
      {QStringLiteral("Reminders"), QStringLiteral("check_circle_outline"), QStringLiteral("check_circle"), 1280},
      {QStringLiteral("Calendar"), QStringLiteral("calendar_today"), QStringLiteral("calendar_month"), std::nullopt},
      {QStringLiteral("Notes"), QStringLiteral("sticky_note_2"), QStringLiteral("sticky_note_2"), std::nullopt},
      {QStringLiteral("Shopping"), QStringLiteral("shopping_cart"), QStringLiteral("shopping_cart"), 900},
      {QStringLiteral("Inbox"), QStringLiteral("mail_outline"), QStringLiteral("mail"), 1280},
      {QStringLiteral("Phone"), QStringLiteral("phonelink_ring"), QStringLiteral("phonelink_ring"), std::nullopt},
      {QStringLiteral("Pindle AI"), QStringLiteral("auto_awesome"), QStringLiteral("auto_awesome"), 900},
      {QStringLiteral("History"), QStringLiteral("history"), QStringLiteral("history"), 900},
      {QStringLiteral("Devices"), QStringLiteral("devices"), QStringLiteral("devices"), 900},
      {QStringLiteral("Settings"), QStringLiteral("settings"), QStringLiteral("settings"), std::nullopt},
  }};
  // A number out of range throws; a negative one turns into a huge index through the cast and
  // throws too.
  return table.at(static_cast<std::size_t>(section));
}

// Gives the groups 0 to 2, 3 to 4, 5 to 7, 8 to 9, and 10 alone.
bool gapBefore(int section) {
  return section == kNotes || section == kInbox || section == kHistory || section == kSettings;
}

}  // namespace mp
