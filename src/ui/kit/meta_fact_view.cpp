/*
 * Paints an icon and a text directly, without child labels. sizeHint and paintEvent share the same
 * icon size, gap and font, so the space asked for fits what is drawn, and the fixed size policy
 * holds the widget to that hint.
 */
#include "ui/kit/meta_fact_view.h"

#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QPainter>

#include <cmath>

namespace mp {

// build: on its own: grid_shortcut.cpp beside it has a kIcon of its own.
namespace {
constexpr int kIcon = 12;
constexpr int kGap = 3;
}  // namespace

MetaFactView::MetaFactView(const Theme& theme, const MetaFact& fact, QWidget* parent)
    : QWidget(parent), _fact(fact), _muted(theme.colors.muted) {
  setFont(themeFont(theme, 11.5, 400));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(fact.key);
  // Painted text: assistive technology reads it from the name.
  setAccessibleName(fact.text);
}

void MetaFactView::setFact(const MetaFact& fact) {
  if (fact == _fact) return;
  _fact = fact;
  setAccessibleName(fact.text);
  // A new text can change the hint, and update alone would repaint at the old size.
  updateGeometry();
  update();
}

QSize MetaFactView::sizeHint() const {
  const QFontMetricsF fm(font());
  // Without text there is no gap either. A text 30.2 wide gives 12 + 3 + 30.2, rounded up to 46 so
  // that its end is not cut.
  const double text = _fact.text.isEmpty() ? 0 : kGap + fm.horizontalAdvance(_fact.text);
  return {static_cast<int>(std::ceil(kIcon + text)), static_cast<int>(std::ceil(std::max<double>(kIcon, fm.height())))};
}

void MetaFactView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor c = qcolor(color());
  const double h = height();
  drawMaterialIcon(p, QRectF(0, (h - kIcon) / 2, kIcon, kIcon), _fact.icon, c);
  if (_fact.text.isEmpty()) return;
  p.setPen(c);
  p.setFont(font());
  p.drawText(QRectF(kIcon + kGap, 0, width() - kIcon - kGap, h), Qt::AlignLeft | Qt::AlignVCenter, _fact.text);
}

}  // namespace mp
