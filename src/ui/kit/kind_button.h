#pragma once

#include "ui/theme/theme.h"

#include <QString>

class QPushButton;
class QWidget;

namespace mp {

// A push button of the given kind ("" filled, "tonal", "outlined", "text")
// with its icon in the colour of that kind's text. The label is shown as it
// is: an "&" in a name from another device stays an "&".
QPushButton* makeKindButton(const Theme& theme, const QString& name, const QString& label, const QString& kind,
                               const QString& icon, QWidget* parent);
// Sets the icon as `makeKindButton` colours it, for the button's "kind".
void setKindButtonIcon(QPushButton* button, const Theme& theme, const QString& icon);
// A label for a button or a menu entry: "&" doubled, so Qt shows it and takes no shortcut from it.
QString literalMnemonic(QString text);

}  // namespace mp
