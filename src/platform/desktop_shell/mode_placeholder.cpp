/*
 * Shows the shell's mode as a centred line of text, read once on construction and then updated
 * from `modeChanged`.
 */
#include "platform/desktop_shell/mode_placeholder.h"

#include "platform/desktop_shell/desktop_shell.h"

namespace mp {

ModePlaceholder::ModePlaceholder(DesktopShell& shell, QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setAutoFillBackground(true);
  setStyleSheet(QStringLiteral("background:#20242c;color:#e8eaf0;font-size:16px;border:1px solid #6c8cff;"));
  setText(textFor(shell.mode()));
  // With `this` as the context the connection ends with the label, so the lambda cannot run on a
  // destroyed one.
  connect(&shell, &DesktopShell::modeChanged, this, [this](ShellMode mode) { setText(textFor(mode)); });
}

QString ModePlaceholder::textFor(ShellMode mode) {
  switch (mode) {
    case ShellMode::widget: return QStringLiteral("Mirel Pindle · widget");
    case ShellMode::app: return QStringLiteral("Mirel Pindle · main window");
    case ShellMode::alert: return QStringLiteral("Mirel Pindle · alert");
  }
  // Reached only by a value outside the enumerators; the label is then blank.
  return {};
}

}  // namespace mp
