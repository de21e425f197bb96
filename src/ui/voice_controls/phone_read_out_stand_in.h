#pragma once

#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QString>

class QWidget;

namespace mp {

struct Settings;

// Stand-ins until the phone pages arrive with the real ones: the summary names
// quiet apps by their ids (no phone hub to name them yet), and the dialog has
// the switch and the word limit without the list of apps.
QString phoneReadOutSummary(const Settings& settings);
QCoro::Task<> showPhoneReadOutDialog(ViewContext context, QWidget* parent);

}  // namespace mp
