/*
 * Translates a Windows time-zone name to its IANA id by scanning a fixed table from the top, and
 * hands back a name it does not find.
 */
#include "core/calendar/windows_zones.h"

#include <array>
#include <utility>

namespace mp {

namespace {
// The row count is part of the type, so a new row needs the 20 raised with it. Too small a number
// does not compile; too large a one adds pairs of null pointers to the scan.
constexpr std::array<std::pair<const char16_t*, const char16_t*>, 20> kWindowsZones{{
    {u"Pacific Standard Time", u"America/Los_Angeles"},
    {u"Mountain Standard Time", u"America/Denver"},
    {u"Central Standard Time", u"America/Chicago"},
    {u"Eastern Standard Time", u"America/New_York"},
    {u"GMT Standard Time", u"Europe/London"},
    {u"W. Europe Standard Time", u"Europe/Berlin"},
    {u"Romance Standard Time", u"Europe/Paris"},
    {u"Central Europe Standard Time", u"Europe/Budapest"},
    {u"AUS Eastern Standard Time", u"Australia/Sydney"},
    {u"E. Australia Standard Time", u"Australia/Brisbane"},
    {u"Cen. Australia Standard Time", u"Australia/Adelaide"},
    {u"AUS Central Standard Time", u"Australia/Darwin"},
    {u"W. Australia Standard Time", u"Australia/Perth"},
    {u"Tasmania Standard Time", u"Australia/Hobart"},
    {u"New Zealand Standard Time", u"Pacific/Auckland"},
    {u"Tokyo Standard Time", u"Asia/Tokyo"},
    {u"China Standard Time", u"Asia/Shanghai"},
    {u"India Standard Time", u"Asia/Kolkata"},
    {u"Singapore Standard Time", u"Asia/Singapore"},
    {u"UTC", u"UTC"},
}};
}  // namespace

QString zoneIdForName(QStringView name) {
  for (const auto& [windows, iana] : kWindowsZones) {
    // The match is exact, case included: "tokyo standard time" is not found and comes back
    // unchanged.
    if (name == QStringView(windows)) return QString::fromUtf16(iana);
  }
  return name.toString();
}

}  // namespace mp
