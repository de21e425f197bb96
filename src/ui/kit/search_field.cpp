/*
 * Builds a line edit owned by `parent`, so the caller only borrows the pointer; the icon takes the
 * theme's muted colour once, when the field is made.
 */
#include "ui/kit/search_field.h"

#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QLineEdit>

namespace mp {

QLineEdit* makeSearchField(const Theme& theme, const QString& objectName, const QString& placeholder, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(objectName);
  field->setPlaceholderText(placeholder);
  field->setClearButtonEnabled(true);
  field->addAction(materialIcon(QStringLiteral("search"), qcolor(theme.colors.muted), 20), QLineEdit::LeadingPosition);
  return field;
}

}  // namespace mp
