#pragma once

#include "platform/desktop_shell/shell_placement.h"

#include <QLabel>

namespace mp {

class DesktopShell;

// Stands in for the view of the shell's mode until the views exist: one line
// naming the mode, replaced at every mode change.
class ModePlaceholder final : public QLabel {
  Q_OBJECT

 public:
  explicit ModePlaceholder(DesktopShell& shell, QWidget* parent = nullptr);

  static QString textFor(ShellMode mode);
};

}  // namespace mp
