#pragma once

#include "ui/theme/theme.h"

#include <QString>

class QDialog;
class QVBoxLayout;
class QWidget;

namespace mp {

// An empty dialog of a fixed width over `parent`'s window, with its title in
// the dialog look; the content goes into `*column` under the title.
QDialog* makeTitledDialog(const Theme& theme, const QString& name, const QString& title, int width, QWidget* parent,
                          QVBoxLayout** column);

}  // namespace mp
