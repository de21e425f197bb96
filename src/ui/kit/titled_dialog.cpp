/*
 * Builds the common frame of a dialog and returns it unshown; the caller fills the column and
 * shows it.
 */
#include "ui/kit/titled_dialog.h"

#include "ui/theme/theme_style.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace mp {

QDialog* makeTitledDialog(const Theme& theme, const QString& name, const QString& title, int width, QWidget* parent,
                          QVBoxLayout** column) {
  // The top-level window is the parent, not the widget passed in, so the dialog is not destroyed
  // along with a view inside that window.
  auto* dialog = new QDialog(parent ? parent->window() : nullptr);
  dialog->setObjectName(name);
  dialog->setWindowTitle(title);
  dialog->setFixedWidth(width);
  *column = new QVBoxLayout(dialog);
  (*column)->setContentsMargins(24, 22, 24, 18);
  (*column)->setSpacing(12);
  auto* label = new QLabel(title, dialog);
  label->setObjectName(QStringLiteral("dialog.title"));
  // Titles carry names and subjects from outside: never rich text.
  label->setTextFormat(Qt::PlainText);
  label->setFont(themeFont(theme, theme.text.titleLarge));
  (*column)->addWidget(label);
  return dialog;
}

}  // namespace mp
