/*
 * Builds two static blocks out of child widgets: a caption row, and a centred column of circle,
 * heading and optional body. Everything happens in the constructors, which read fonts and colours
 * from the theme once, so another theme needs new widgets. No child is kept in a field; the
 * caption is found again by its object name.
 */
#include "ui/kit/section_label.h"

#include "ui/kit/elided_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace mp {

namespace {

class TintedCircle : public QWidget {
 public:
  TintedCircle(const QString& icon, Argb color) : _icon(icon), _color(color) { setFixedSize(64, 64); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(withOpacity(_color, 0.12)));
    p.drawEllipse(rect());
    // The inset centres the icon: 17 + 30 + 17 fills the fixed 64.
    drawMaterialIcon(p, QRectF(17, 17, 30, 30), _icon, qcolor(_color));
  }

 private:
  QString _icon;
  Argb _color;
};

}  // namespace

SectionLabel::SectionLabel(const Theme& t, const QString& text, QWidget* trailing, std::optional<Argb> color,
                           QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 18, 8, 6);
  // Upper-cased before it is stored, so text() cannot give back the caller's own casing.
  auto* caption = new ElidedLabel(text.toUpper());
  caption->setObjectName(QStringLiteral("caption"));
  QFont font = themeFont(t, 11.5, 700);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
  caption->setFont(font);
  caption->setColor(qcolor(color.value_or(t.colors.muted)));
  // The stretch gives the caption all spare width, which pushes `trailing` to the right edge.
  row->addWidget(caption, 1);
  if (trailing) row->addWidget(trailing);
}

// Relies on the name set in the constructor: if the two differ, findChild() gives null and this
// call dereferences it.
QString SectionLabel::text() const { return findChild<ElidedLabel*>(QStringLiteral("caption"))->text(); }

EmptyHint::EmptyHint(const Theme& t, const QString& icon, const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent) {
  // 420 for the content plus the 24 margin on both sides, 468 in all.
  setMaximumWidth(420 + 48);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);
  column->addWidget(new TintedCircle(icon, t.colors.primary), 0, Qt::AlignHCenter);
  column->addSpacing(14);
  auto* heading = new QLabel;
  setPlainText(heading, title);
  heading->setObjectName(QStringLiteral("title"));
  heading->setFont(themeFont(t, 16, 700));
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);
  column->addWidget(heading);
  // Without a text neither the label nor the gap above it is made, so the block ends at the
  // heading.
  if (!text.isEmpty()) {
    column->addSpacing(6);
    auto* body = new QLabel;
    setPlainText(body, text);
    body->setObjectName(QStringLiteral("text"));
    body->setFont(themeFont(t, 13, 400));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
    column->addWidget(body);
  }
}

}  // namespace mp
