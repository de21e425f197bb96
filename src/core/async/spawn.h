#pragma once

#include <QCoroTask>

#include <QString>

namespace mp {

// Starts `task` without waiting for it. The coroutine runs on; a failure it
// throws is printed as one line "<what>: <message>" on stderr, never dropped.
void spawn(QCoro::Task<> task, const QString& what);

}  // namespace mp
