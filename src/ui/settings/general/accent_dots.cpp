/*
 * Shows the accent palette as clickable round dots. The constructor makes one dot per palette
 * colour, and setDots() then gives each its colour and mark by position, so it must run before the
 * dots can show or report a real colour. A click only passes the colour to the callback; the check
 * mark moves when the owner calls setDots() again.
 */
#include "ui/settings/general/accent_dots.h"

#include "ui/kit/flow_layout.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QAbstractButton>
#include <QPainter>

namespace mp {

namespace {

constexpr int kDot = 30;

class Dot : public QAbstractButton {
 public:
  Dot(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(kDot, kDot);
    setCursor(Qt::PointingHandCursor);
  }
  void set(const AccentDot& d) {
    _dot = d;
    // Pads to eight hex digits, then upper-cases: 0xFF6C8CFF becomes "#FF6C8CFF". The accessible
    // name below reuses it, so this must be set first.
    setObjectName(QStringLiteral("#%1").arg(d.color, 8, 16, QLatin1Char('0')).toUpper());
    setAccessibleName(QStringLiteral("Accent colour %1%2").arg(objectName(), d.marked ? QStringLiteral(", chosen") : QString()));
    // The base button knows nothing of the colour or mark, so the repaint has to be asked for.
    update();
  }
  const AccentDot& value() const { return _dot; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(_dot.color));
    // One pixel is left free on each side, giving a 28 px circle whose smoothed edge is not cut
    // off.
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    if (_dot.marked) drawMaterialIcon(p, QRectF(rect()).adjusted(6, 6, -6, -6), QStringLiteral("check"), qcolor(_dot.checkColor));
  }

 private:
  AccentDot _dot;
};

}  // namespace

AccentDots::AccentDots(std::function<void(Argb)> onPick, QWidget* parent) : QWidget(parent), _onPick(std::move(onPick)) {
  auto* flow = new FlowLayout(this, 10, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < accentPalette().size(); ++i) {
    auto* dot = new Dot(this);
    flow->addWidget(dot);
    _dots.append(dot);
    // The colour is read at the moment of the click, so it is the one last set, not the one from
    // construction.
    connect(dot, &QAbstractButton::clicked, this, [this, dot] { _onPick(dot->value().color); });
  }
}

void AccentDots::setDots(const QList<AccentDot>& dots) {
  // Stops at the shorter list, so surplus entries are ignored and surplus dots keep their old
  // look. The cast holds because only Dot objects are put into the list.
  for (int i = 0; i < _dots.size() && i < dots.size(); ++i) static_cast<Dot*>(_dots[i])->set(dots[i]);
}

QAbstractButton* AccentDots::dot(Argb color) const {
  for (QAbstractButton* d : _dots)
    if (static_cast<Dot*>(d)->value().color == color) return d;
  return nullptr;
}

}  // namespace mp
