#include "core/logging/log_categories.h"

namespace mp {

Q_LOGGING_CATEGORY(lcStore, "mp.store")
Q_LOGGING_CATEGORY(lcSync, "mp.sync")
Q_LOGGING_CATEGORY(lcAlerts, "mp.alerts")
Q_LOGGING_CATEGORY(lcTasks, "mp.tasks")
// Each start-up step as it ends, with its time; off unless asked for.
Q_LOGGING_CATEGORY(lcStartup, "mp.startup", QtWarningMsg)

}  // namespace mp
