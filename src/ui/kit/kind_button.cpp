/*
 * Makes push buttons whose kind is stored as a property, and picks the icon colour by reading that
 * property back, so the icon can be replaced later without passing the kind again.
 */
#include "ui/kit/kind_button.h"

#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QPushButton>

namespace mp {

QString literalMnemonic(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

void setKindButtonIcon(QPushButton* button, const Theme& theme, const QString& icon) {
  const QString kind = button->property("kind").toString();
  // An unset or unknown kind falls through to the filled button's colour.
  const Argb color = kind == u"tonal"                        ? theme.colors.onPrimaryContainer
                     : kind == u"outlined"                   ? theme.colors.text
                     : kind == u"text"                       ? theme.colors.primary
                                                             : theme.colors.onPrimary;
  button->setIcon(icon.isEmpty() ? QIcon() : materialIcon(icon, qcolor(color), 18));
}

QPushButton* makeKindButton(const Theme& theme, const QString& name, const QString& label, const QString& kind,
                               const QString& icon, QWidget* parent) {
  auto* b = new QPushButton(literalMnemonic(label), parent);
  b->setObjectName(name);
  // Has to come before the icon is set, which reads the property. An empty kind leaves it unset,
  // and that reads back as an empty string.
  if (!kind.isEmpty()) b->setProperty("kind", kind);
  b->setCursor(Qt::PointingHandCursor);
  setKindButtonIcon(b, theme, icon);
  return b;
}

}  // namespace mp
