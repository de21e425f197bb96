/*
 * Lays out the pen swatches, the width slider and the tool buttons, and passes each click or slide
 * on to the matching callback in Actions. The row does not decide what is chosen: its owner acts
 * on the callback and then calls show() with the present pen, width, eraser and stroke state. The
 * callbacks must all hold functions, since they are called without a test.
 */
#include "ui/pages/notes/sketch_tools.h"

#include "ui/kit/flow_layout.h"
#include "ui/kit/quiet_set.h"
#include "ui/pages/notes/sketch_canvas.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace mp {

namespace {

// A pen colour: a circle 24 across, ringed in the accent while it is the pen.
class PenSwatch : public QAbstractButton {
 public:
  PenSwatch(const Theme& theme, Argb colour, QWidget* parent) : QAbstractButton(parent), _theme(theme), _colour(colour) {
    setFixedSize(30, 30);
    // A click flips the checked state by itself, so clicking the chosen colour unchecks it until
    // show() is called again.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool chosen = isChecked();
    const double ring = chosen ? 3 : 1;
    // A pen is centred on the outline it draws, so the box shrinks by half the ring on each side.
    // A ring of 3 leaves a box 21 across, and the outer edge stays at 24 whether the ring is thick
    // or thin.
    const QRectF circle = QRectF(3, 3, 24, 24).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
    p.setPen(QPen(qcolor(chosen ? _theme.colors.primary : _theme.colors.outline), ring));
    p.setBrush(qcolor(_colour));
    p.drawEllipse(circle);
  }

 private:
  // Held by reference and read at each paint, so the theme must outlive the swatch.
  const Theme& _theme;
  Argb _colour;
};

}  // namespace

SketchTools::SketchTools(const Theme& theme, Actions actions, QWidget* parent) : QWidget(parent), _theme(theme) {
  setObjectName(QStringLiteral("sketchTools"));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(16, 4, 16, 8);
  outer->setSpacing(8);
  // The tools wrap onto a second line rather than hold a narrow window wide.
  auto* tools = new QWidget(this);
  auto* row = new FlowLayout(tools, 4, 4);
  row->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(tools, 1);
  for (std::size_t i = 0; i < kPenPalette.size(); ++i) {
    auto* swatch = new PenSwatch(theme, kPenPalette[i], tools);
    swatch->setObjectName(QStringLiteral("pen.%1").arg(i));
    swatch->setAccessibleName(QStringLiteral("Pen colour %1").arg(i + 1));
    // The callback and the colour are copied into the lambda because `actions` is gone once the
    // constructor returns.
    connect(swatch, &QAbstractButton::clicked, this, [pen = actions.pen, c = kPenPalette[i]] { pen(c); });
    row->addWidget(swatch);
    // _swatches has as many places as kPenPalette has colours; the two sizes must change together.
    _swatches[i] = swatch;
  }
  _width = new QSlider(Qt::Horizontal, tools);
  _width->setObjectName(QStringLiteral("penWidth"));
  _width->setAccessibleName(QStringLiteral("Pen width"));
  _width->setFixedWidth(140);
  // The slider runs from 10 to 140 for widths 1 to 14, and a value of 35 is passed on as 3.5.
  _width->setRange(1 * kWidthSteps, 14 * kWidthSteps);
  connect(_width, &QSlider::valueChanged, this,
          [w = actions.width](int v) { w(static_cast<double>(v) / kWidthSteps); });
  row->addWidget(_width);
  // Captures by reference, which holds because it is called only inside this constructor; the
  // click lambda takes `act` over and so can outlive it.
  auto tool = [&](const QString& name, const QString& tip, std::function<void()> act) {
    auto* b = new QToolButton(tools);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setIconSize(QSize(22, 22));
    connect(b, &QToolButton::clicked, this, [act = std::move(act)] { act(); });
    row->addWidget(b);
    return b;
  };
  // Gets no icon here: show() picks its colour by whether the eraser is on, so the button has none
  // until the first call.
  _eraser = tool(QStringLiteral("eraser"), QStringLiteral("Eraser (removes whole strokes)"), actions.eraser);
  _undo = tool(QStringLiteral("undoStroke"), QStringLiteral("Undo stroke"), actions.undo);
  _undo->setIcon(materialIcon(QStringLiteral("undo"), qcolor(theme.colors.muted), 22));
  _clear = tool(QStringLiteral("clearDrawing"), QStringLiteral("Clear drawing"), actions.clear);
  _clear->setIcon(materialIcon(QStringLiteral("cleaning_services"), qcolor(theme.colors.muted), 22));
  _done = new QPushButton(QStringLiteral("Done"), this);
  _done->setObjectName(QStringLiteral("drawDone"));
  connect(_done, &QPushButton::clicked, this, [done = actions.done] { done(); });
  outer->addWidget(_done, 0, Qt::AlignTop);
}

// This name hides QWidget::show() on a SketchTools; setVisible(true) still shows the widget
// itself.
void SketchTools::show(Argb pen, double width, bool eraser, bool hasStrokes) {
  for (std::size_t i = 0; i < kPenPalette.size(); ++i) {
    // While the eraser is on no swatch is marked, nor when the pen is a colour outside the
    // palette.
    setQuietly(_swatches[i], !eraser && kPenPalette[i] == pen);
    _swatches[i]->update();
  }
  // Rounded, not cut: a width of 2.96 gives step 30, where a plain cast would give 29. The
  // slider's valueChanged also fires for changes made in code, so a plain setValue here could call
  // the width action back.
  setQuietly(_width, static_cast<int>(std::lround(width * kWidthSteps)));
  _eraser->setIcon(materialIcon(QStringLiteral("auto_fix_high"), qcolor(eraser ? _theme.colors.primary : _theme.colors.muted), 22));
  _eraser->setProperty("selected", eraser);
  _undo->setEnabled(hasStrokes);
  _clear->setEnabled(hasStrokes);
}

}  // namespace mp
