/*
 * Shows the day as a ring, a headline with detail, and four counts on a painted rounded card. The
 * constructor builds the widgets once and puts them in the narrow form. After that setFacts is the
 * way in: it picks the form, turns the facts into texts and fills the widgets. Changing form
 * replaces only the outer layouts, so the widgets and what they show carry over.
 */
#include "ui/pages/today/today_day_card.h"

#include "ui/kit/clamped_text.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/progress_ring.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace mp {

namespace {
// These stay the same in every theme; the "Due" count takes the theme's primary colour instead.
constexpr Argb kRed = 0xFFFF5C6C;
constexpr Argb kEvents = 0xFF22C3E6;
constexpr Argb kGreen = 0xFF3DD68C;
}  // namespace

TodayDayCard::TodayDayCard(const Theme& theme, QWidget* parent) : QWidget(parent), _theme(theme) {
  const Theme& t = _theme;
  // The percentage and the tick share one grid cell in the ring's centre, and setFacts shows one
  // or the other.
  auto* centre = new QWidget;
  auto* stack = new QGridLayout(centre);
  stack->setContentsMargins(0, 0, 0, 0);
  _percent = new QLabel;
  _percent->setObjectName(QStringLiteral("dayRingText"));
  _percent->setFont(themeFont(t, 15, 800));
  _percent->setAlignment(Qt::AlignCenter);
  stack->addWidget(_percent, 0, 0, Qt::AlignCenter);
  _tick = new QLabel;
  _tick->setObjectName(QStringLiteral("dayRingTick"));
  _tick->setPixmap(materialIcon(QStringLiteral("check"), qcolor(kGreen), 30).pixmap(30, 30));
  stack->addWidget(_tick, 0, 0, Qt::AlignCenter);
  _ring = new ProgressRing(t, 0, 64, 7, centre);
  _ring->setObjectName(QStringLiteral("dayRing"));

  _headBlock = new QWidget;
  auto* head = new QVBoxLayout(_headBlock);
  head->setContentsMargins(0, 0, 0, 0);
  head->setSpacing(4);
  _headline = new ElidedLabel;
  _headline->setObjectName(QStringLiteral("dayHeadline"));
  _headline->setFont(themeFont(t, 18, 800));
  _headline->setColor(qcolor(t.colors.text));
  head->addWidget(_headline);
  _detail = new ClampedText(2);
  _detail->setObjectName(QStringLiteral("dayDetail"));
  _detail->setFont(themeFont(t, 13, 400));
  _detail->setColor(qcolor(t.colors.muted));
  head->addWidget(_detail);

  // The order here must match the `numbers` array in setFacts, which pairs counts with metrics by
  // index.
  _metrics.push_back(makeMetric(QStringLiteral("metric.overdue"), QStringLiteral("Overdue"), kRed));
  _metrics.push_back(makeMetric(QStringLiteral("metric.due"), QStringLiteral("Due"), t.colors.primary));
  _metrics.push_back(makeMetric(QStringLiteral("metric.events"), QStringLiteral("Events"), kEvents));
  _metrics.push_back(makeMetric(QStringLiteral("metric.done"), QStringLiteral("Done"), kGreen));
  // Three dividers stand between four metrics: divider i - 1 goes before metric i, so metric 0 has
  // none in front. A fifth metric would need a fourth divider.
  for (int i = 0; i < 3; ++i) {
    auto* divider = new QFrame;
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background:%1;").arg(cssColor(t.colors.hairline)));
    _dividers.push_back(divider);
  }
  arrange(false);
}

// Only the box, the number label and the colour are handed back, as the caption never changes. The
// colour is not applied here, because it depends on the count.
TodayDayCard::Metric TodayDayCard::makeMetric(const QString& objectName, const QString& label, Argb color) {
  auto* box = new QWidget;
  box->setObjectName(objectName);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(6, 0, 6, 0);
  column->setSpacing(0);
  auto* number = new QLabel(QStringLiteral("0"));
  number->setObjectName(QStringLiteral("number"));
  QFont font = themeFont(_theme, 22, 800);
  number->setFont(font);
  number->setAlignment(Qt::AlignCenter);
  column->addWidget(number);
  auto* caption = new QLabel(label);
  caption->setFont(themeFont(_theme, 11.5, 500));
  caption->setAlignment(Qt::AlignCenter);
  caption->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(_theme.colors.muted)));
  column->addWidget(caption);
  return {box, number, color};
}

// A widget can hold only one layout, so the old one must go before another is installed. Deleting
// it also deletes its nested rows, but not the inner layouts of the ring, the head block or the
// metric boxes, which belong to those widgets.
void TodayDayCard::arrange(bool wide) {
  // The constructor's call finds no layout and so always goes on, whatever the form flag holds;
  // later calls with the same form cost nothing.
  if (layout() && wide == _wide) return;
  _wide = wide;
  // A new layout for the form; the widgets stay children of the card.
  delete layout();
  _ring->setFixedSize(wide ? 72 : 64, wide ? 72 : 64);
  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  top->addWidget(_ring, 0, Qt::AlignVCenter);
  top->addWidget(_headBlock, 1, Qt::AlignVCenter);
  // In the wide form the counts continue the top row, so both names mean the same layout. In the
  // narrow form they get a row of their own.
  auto* counts = wide ? top : new QHBoxLayout;
  for (std::size_t i = 0; i < _metrics.size(); ++i) {
    if (wide && i > 0) counts->addWidget(_dividers[i - 1]);
    _dividers[std::max<std::size_t>(i, 1) - 1]->setVisible(wide);
    _metrics[i].box->setMinimumWidth(wide ? 72 : 0);
    // Narrow, the four boxes share the width equally. Wide, they do not stretch, and the head
    // block takes the spare room.
    counts->addWidget(_metrics[i].box, wide ? 0 : 1);
  }
  if (wide) {
    top->setContentsMargins(18, 16, 18, 16);
    setLayout(top);
    return;
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(18, 16, 18, 16);
  column->setSpacing(14);
  column->addLayout(top);
  column->addLayout(counts);
}

// May be called again at any time with new facts or the other form; the form is settled first,
// then the contents.
void TodayDayCard::setFacts(const DayCardFacts& facts, bool wide) {
  arrange(wide);
  _text = dayCardText(facts);
  _headline->setText(_text.headline);
  _detail->setText(_text.detail);
  _ring->setValue(_text.ratio);
  _percent->setText(_text.ring);
  _percent->setVisible(!_text.tick);
  _tick->setVisible(_text.tick);
  // Same order as the metrics were added; `left` is shown as "Due".
  const qsizetype numbers[] = {facts.overdue, facts.left, facts.events, facts.done};
  for (std::size_t i = 0; i < _metrics.size(); ++i) {
    const Metric& m = _metrics[i];
    m.number->setText(QString::number(numbers[i]));
    // A zero is muted: with 2 overdue and 0 events, the 2 is red and the 0 takes the muted colour.
    const QString style = QStringLiteral("color:%1;").arg(cssColor(numbers[i] > 0 ? m.color : _theme.colors.muted));
    // A new style sheet re-polishes the label: only when the colour changes.
    if (m.number->styleSheet() != style) m.number->setStyleSheet(style);
  }
}

void TodayDayCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  // The pen is 1 wide and centred on the path, so half of it falls outside. The inset of 0.5 keeps
  // the whole border within the widget: at a width of 400 the path runs from 0.5 to 399.5 and the
  // stroke from 0 to 400.
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
  p.fillPath(card, qcolor(_theme.colors.surface));
  // A thin tint of the primary colour over the surface fill, which has to be painted first.
  p.fillPath(card, qcolor(withOpacity(_theme.colors.primary, 0.07)));
  p.setPen(QPen(qcolor(withOpacity(_theme.colors.primary, 0.18)), 1));
  p.drawPath(card);
}

}  // namespace mp
