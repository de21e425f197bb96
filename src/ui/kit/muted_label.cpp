/*
 * Makes a wrapping label set to plain text, so that markup characters in a string show as typed
 * instead of being interpreted.
 */
#include "ui/kit/muted_label.h"

#include "ui/kit/wrap_label.h"
#include "ui/theme/theme_style.h"

#include <QLabel>

namespace mp {

QLabel* makeMutedLabel(const Theme& theme, double size, QWidget* parent) {
  auto* label = new WrapLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(themeFont(theme, size, 400));
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
  return label;
}

}  // namespace mp
