#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

namespace mp {

// Runs blocking `work` on a thread of its own named `threadName`; the task
// ends on the calling (UI) thread when the work has ended, rethrowing what it threw.
QCoro::Task<> runInBackground(std::function<void()> work, QString threadName);

}  // namespace mp
