/*
 * Paints the add button by hand in its three forms. The constructor fixes size, text or tooltip
 * and shadow for the form, sizeHint gives the same sizes, and paintEvent draws to match, so a new
 * size has to change in both the constructor and sizeHint.
 */
#include "ui/shell/add_button.h"

#include "ui/kit/brand_gradient.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace mp {

AddButton::AddButton(const Theme& theme, Form form, QWidget* parent)
    : QAbstractButton(parent), _theme(theme), _form(form) {
  setCursor(Qt::PointingHandCursor);
  // Focus comes by the Tab key only, so a click leaves it where it was.
  setFocusPolicy(Qt::TabFocus);
  // Makes Qt repaint on enter and leave, which the hover tint in paintEvent needs.
  setAttribute(Qt::WA_Hover);
  switch (form) {
    case Form::wide:
      setObjectName(QStringLiteral("newButton"));
      setText(QStringLiteral("New"));
      setFixedHeight(44);
      setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      break;
    case Form::small:
      setObjectName(QStringLiteral("addButton.small"));
      setToolTip(QStringLiteral("Add a to-do, note, event…"));
      setFixedSize(48, 48);
      break;
    case Form::regular:
      setObjectName(QStringLiteral("addButton"));
      setToolTip(QStringLiteral("Add"));
      setFixedSize(58, 58);
      break;
  }
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(form == Form::wide ? 14 : 18);
  shadow->setOffset(0, 4);
  QColor glow = qcolor(theme.colors.primary);
  glow.setAlpha(form == Form::wide ? 60 : 110);
  shadow->setColor(glow);
  setGraphicsEffect(shadow);
}

QSize AddButton::sizeHint() const {
  if (_form == Form::wide) return {200, 44};
  return _form == Form::small ? QSize(48, 48) : QSize(58, 58);
}

void AddButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect());
  const double radius = _form == Form::regular ? 18 : 14;
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  p.fillPath(path, brandGradient(_theme.colors.primary, box));
  // isDown is tested on its own as well, so a press from the keyboard tints the button without the
  // pointer over it.
  if (underMouse() || isDown()) p.fillPath(path, QColor(255, 255, 255, isDown() ? 50 : 28));
  const QColor ink = Qt::white;
  if (_form == Form::wide) {
    const QFont font = themeFont(_theme, 15, 700);
    const int plus = 22;
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    // Centres plus, gap and text as one group: in a box 200 wide with text 32 wide, left is (200 -
    // 22 - 8 - 32) / 2 = 69 and the text starts at 99.
    const double left = (box.width() - plus - 8 - textWidth) / 2;
    drawMaterialIcon(p, QRectF(left, (box.height() - plus) / 2, plus, plus), QStringLiteral("add"), ink);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(left + plus + 8, 0, textWidth + 2, box.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    return;
  }
  const double plus = _form == Form::regular ? 30 : 24;
  drawMaterialIcon(p, QRectF((box.width() - plus) / 2, (box.height() - plus) / 2, plus, plus), QStringLiteral("add"),
                   ink);
}

}  // namespace mp
