/*
 * Lays out the head of the Today page and passes read-out requests to the app state. The header
 * builds its widgets once in the constructor; after that, arrange() only moves them between two
 * layouts and the texts come in from outside. A click on the main button narrates today at once,
 * while the arrow button opens a menu whose answer arrives later and is turned into a scope. The
 * date label works out its point size anew on each paint, so a resize needs no extra call.
 */
#include "ui/pages/today/today_header.h"

#include "core/narration/narration_service.h"
#include "core/state/app_state.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/presenter.h"
#include "ui/kit/refresh_button.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"
#include "ui/voice_controls/voice_menu_button.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mp {

namespace {

void narrate(AppState& state, NarrationScope scope) {
  spawn(state.narrate({.scope = scope}), QStringLiteral("read-out"));
}

}  // namespace

// Ignored across lets the layout make the label narrower than its text, which is when fittedSize()
// has work to do; the height stays fixed at the hint's.
FitLabel::FitLabel(QFont font, QWidget* parent) : QWidget(parent), _font(std::move(font)) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void FitLabel::setText(const QString& text) {
  if (text == _text) return;
  _text = text;
  setAccessibleName(text);
  updateGeometry();
  update();
}

void FitLabel::setColor(const QColor& color) {
  _color = color;
  update();
}

// Scales the full size by the room there is, then corrects downward in quarter points. At 30
// points the floor is 18: a text 400 wide in 250 pixels starts at 18.75 and may go down to 18, no
// further.
double FitLabel::fittedSize() const {
  const double full = _font.pointSizeF();
  const double least = full * 0.6;
  QFont f = _font;
  auto advance = [&](double size) {
    f.setPointSizeF(size);
    return QFontMetricsF(f).horizontalAdvance(_text);
  };
  const double natural = advance(full);
  // An empty text measures 0 and leaves here, before the division by its width.
  if (natural <= width() || natural <= 0) return full;
  // Glyph widths do not scale exactly with the size: step down until it fits.
  double size = std::max(least, full * width() / natural);
  while (size > least && advance(size) > width()) size = std::max(least, size - 0.25);
  return size;
}

QSize FitLabel::sizeHint() const {
  const QFontMetricsF m(_font);
  return {static_cast<int>(std::ceil(m.horizontalAdvance(_text))), static_cast<int>(std::ceil(m.height()))};
}

// The width may go to zero because the text shrinks and is then cut. The height is that of the
// full-size font whatever size is drawn, so the row keeps its height while the text shrinks.
QSize FitLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

void FitLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont f = _font;
  f.setPointSizeF(fittedSize());
  p.setFont(f);
  p.setPen(_color.isValid() ? _color : palette().color(QPalette::WindowText));
  // At the floor the text can still be too wide; then its end gives way to an ellipsis.
  const QString shown = QFontMetricsF(f).elidedText(_text, Qt::ElideRight, width());
  p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

TodayHeader::TodayHeader(const ViewContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
  const Theme& t = *ctx.theme;
  _greeting = new QLabel;
  _greeting->setObjectName(QStringLiteral("greeting"));
  _greeting->setFont(themeFont(t, 14, 500));
  _greeting->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(t.colors.muted)));
  _date = new FitLabel(themeFont(t, 30, 800));
  _date->setObjectName(QStringLiteral("todayDate"));
  _date->setColor(qcolor(t.colors.text));

  // The strip of read-out controls; the tip says when the next summary is spoken.
  _controls = new QWidget;
  _controls->setObjectName(QStringLiteral("readOutControls"));
  auto* strip = new QHBoxLayout(_controls);
  strip->setContentsMargins(0, 0, 0, 0);
  strip->setSpacing(6);
  strip->addWidget(new RefreshButton(ctx, 20, false, true));
  _readOut = new QToolButton;
  _readOut->setObjectName(QStringLiteral("readOutToday"));
  _readOut->setStyleSheet(
      QStringLiteral("QToolButton { background: %1; color: %2; border: none; border-radius: %3px; padding: 8px 12px; "
                     "font-weight: 600; }")
          .arg(cssColor(withOpacity(t.colors.primary, 0.16)), cssColor(t.colors.primary))
          .arg(t.measures.iconButtonRadius));
  _readOut->setIcon(materialIcon(QStringLiteral("record_voice_over"), qcolor(t.colors.primary), 20));
  _readOut->setIconSize(QSize(20, 20));
  _readOut->setText(QStringLiteral("Read out today"));
  _readOut->setAccessibleName(QStringLiteral("Read out today"));
  _readOut->setCursor(Qt::PointingHandCursor);
  connect(_readOut, &QToolButton::clicked, this, [this] { narrate(*_ctx.state, NarrationScope::today); });
  strip->addWidget(_readOut);
  strip->addWidget(new VoiceMenuButton(ctx, 20));
  _more = new QToolButton;
  _more->setObjectName(QStringLiteral("moreReadOuts"));
  _more->setToolTip(QStringLiteral("More read-outs"));
  _more->setIcon(materialIcon(QStringLiteral("arrow_drop_down"), qcolor(t.colors.muted), 22));
  _more->setIconSize(QSize(22, 22));
  _more->setAutoRaise(true);
  connect(_more, &QToolButton::clicked, this, [this] { chooseReadOut(); });
  strip->addWidget(_more);
  // Has to come after the widgets are made: it uses _readOut, and it puts the greeting, date and
  // controls, created without a parent, into this widget's layout, which makes the header their
  // owner.
  arrange(false);
}

void TodayHeader::chooseReadOut() {
  // The keys must be texts that settingFromText() knows for NarrationScope; one it cannot convert
  // starts no read-out.
  const QList<MenuEntry> entries{
      {.key = QStringLiteral("today"), .label = QStringLiteral("Today")},
      {.key = QStringLiteral("soon"), .label = QStringLiteral("What's coming up / due soon")},
      {.key = QStringLiteral("week"), .label = QStringLiteral("This week")},
  };
  runGuarded(
      this, _ctx.presenter->menu(_more, entries),
      [this](std::optional<QString> choice) {
        if (!choice) return;
        if (const auto scope = settingFromText<NarrationScope>(*choice)) narrate(*_ctx.state, *scope);
      },
      QStringLiteral("read-out menu failed"));
}

void TodayHeader::setTexts(const QString& greeting, const QString& date, const QString& controlsTip) {
  _greeting->setText(greeting);
  _date->setText(date);
  _controls->setToolTip(controlsTip);
}

void TodayHeader::setCompact(bool compact) {
  if (compact != _compact) arrange(compact);
}

void TodayHeader::arrange(bool compact) {
  _compact = compact;
  // A widget holds one top-level layout, so the old one must go before the next is set. Nested
  // layouts go with it, but the widgets stay children of the header and are placed again below. On
  // the first call there is none, and deleting null does nothing.
  delete layout();
  _readOut->setToolButtonStyle(compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  // Without its caption the button needs a tip of its own. With an empty tip, Qt passes the
  // request to the parent, so the strip's tip from setTexts() shows over the button.
  _readOut->setToolTip(compact ? QStringLiteral("Read out today") : QString());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  if (compact) {
    auto* top = new QHBoxLayout;
    top->addWidget(_greeting, 1);
    top->addWidget(_controls);
    column->addLayout(top);
    column->addWidget(_date);
    return;
  }
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  left->addWidget(_greeting);
  left->addWidget(_date);
  // The stretch gives the left side all the spare width, so the date shrinks only when the
  // controls leave too little.
  row->addLayout(left, 1);
  row->addWidget(_controls, 0, Qt::AlignVCenter);
  column->addLayout(row);
}

}  // namespace mp
