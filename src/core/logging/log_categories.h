#pragma once

#include <QLoggingCategory>

// One logging category per area, so a run can silence or raise an area
// (QT_LOGGING_RULES="mp.sync.warning=false"). The lines themselves start with
// the fixed prefixes the console shows; the program's message pattern prints
// the message alone.
namespace mp {

Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcSync)
Q_DECLARE_LOGGING_CATEGORY(lcAlerts)
Q_DECLARE_LOGGING_CATEGORY(lcTasks)
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// The console line is the message alone: its fixed prefix names what failed.
inline constexpr char kMessagePattern[] = "%{message}";

}  // namespace mp
