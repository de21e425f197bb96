#pragma once

#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace mp {

class Openers;

// The "Add a routine" sheet's content: the gym plan ("tpl-gym"), the four
// templates ("tpl-0" … "tpl-3") and "My own routine" ("tpl-own").
QWidget* routineTemplatesContent(const Theme& theme, const std::function<void(const QString&)>& choose);

// Shows the sheet and carries out the choice: the gym plan dialog; a template
// saved at once and then opened in the reminder editor; or a new routine
// opened in the editor unsaved. Nothing happens to the screen once `over` is gone.
QCoro::Task<> showRoutineTemplates(ViewContext ctx, Openers& openers, QWidget* over);

}  // namespace mp
