#pragma once

#include "ui/theme/theme.h"

#include <QString>

class QLineEdit;
class QWidget;

namespace mp {

// A page's search field: `placeholder` in it, a clear button, the muted search
// icon at its start. The page connects what a change of its text does.
QLineEdit* makeSearchField(const Theme& theme, const QString& objectName, const QString& placeholder, QWidget* parent);

}  // namespace mp
