#pragma once

#include <QStringView>

#include <array>
#include <string_view>

namespace mp {

// Settings that only the user changes, in Settings: the assistant's requests
// can be steered by outside text (mail, phone notifications) in its context,
// so besides the account server, the AI keys and remote control, nothing that
// opens network access, runs a power action or changes what starts or updates
// goes through it.
inline constexpr std::array<std::string_view, 12> kUserOnlySettings{
    "syncServer", "aiConfigs",  "remoteAllow",    "phoneEnabled",     "phoneLan",   "powerAt",
    "powerAction", "powerDaily", "powerDailyAt", "powerDailyAction", "updateMode", "launchAtStartup",
};

bool onlyTheUserChanges(QStringView key);

}  // namespace mp
