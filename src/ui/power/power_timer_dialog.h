#pragma once

#include "ui/kit/view_context.h"

#include <QCoroTask>

class QWidget;

namespace mp {

// The "Power timer" dialog: an action, after a while or at a time of day, and
// "Start timer", which schedules it on the power timer (stored, logged and
// announced). Completes when the dialog has closed.
QCoro::Task<> showPowerTimerDialog(ViewContext context, QWidget* parent);

}  // namespace mp
