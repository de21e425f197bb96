#include "core/logging/log_categories.h"

namespace mp {

Q_LOGGING_CATEGORY(lcStore, "mp.store")
Q_LOGGING_CATEGORY(lcSync, "mp.sync")
Q_LOGGING_CATEGORY(lcAlerts, "mp.alerts")
Q_LOGGING_CATEGORY(lcTasks, "mp.tasks")

}  // namespace mp
