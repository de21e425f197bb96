/*
 * Shows a routine as a card and passes its clicks on as actions. setCard compares the new snapshot
 * with the one shown, restyles only when the form or size changed, then fills the labels, the bar
 * and the step rows. Clicks go to tick and act, which look the routine up by the shown id and call
 * the routine actions. Neither redraws the card: its new look comes with the next setCard.
 */
#include "ui/pages/routines/routine_card.h"

#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/state_reads.h"
#include "ui/pages/routines/routine_actions.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {

// The size is rounded to whole pixels before the icon is drawn, so fractional sizes are fine here.
QPixmap routineIcon(const QString& name, Argb color, double size) {
  const int px = qRound(size);
  return materialIcon(name, qcolor(color), px).pixmap(px, px);
}

// One step: its check box and text; a tap ticks or unticks it.
class RoutineStepLine : public Tappable {
 public:
  // Keeps its own copy of the theme, because setStep needs the colours long after the constructor
  // has returned.
  RoutineStepLine(const Theme& theme, std::function<void()> onTap, QWidget* parent)
      : Tappable(std::move(onTap), parent), _theme(theme) {
    setLook(0, 0, theme.measures.checkRadius * 2, withOpacity(theme.colors.text, 0.05));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(8);
    _box = new QLabel(this);
    _text = new ElidedLabel(QString(), this);
    row->addWidget(_box, 0, Qt::AlignVCenter);
    row->addWidget(_text, 1);
  }

  // The tuple holds every input that decides how the line looks, and an equal one skips the work.
  // Anything new that the drawing depends on has to join it, or the line will go stale when only
  // that changes.
  void setStep(const RoutineStepRow& step, const RoutineCardSnapshot& card) {
    const auto shown = std::make_tuple(step, card.color, card.textSize, card.compact);
    if (_shown == shown) return;
    _shown = shown;
    layout()->setContentsMargins(card.compact ? 2 : 4, card.compact ? 2 : 4, 4, card.compact ? 2 : 4);
    const Argb color = step.done ? card.color : _theme.colors.muted;
    // The box grows with the text: at 13.5 it is 19.575, drawn as 20 pixels.
    _box->setPixmap(routineIcon(step.done ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
                                color, card.textSize * 1.45));
    QFont font = themeFont(_theme, card.textSize, 400);
    font.setStrikeOut(step.done);
    _text->setFont(font);
    _text->setColor(qcolor(step.done ? _theme.colors.muted : _theme.colors.text));
    _text->setText(step.text);
    setAccessibleName(step.text);
  }

 private:
  Theme _theme;
  QLabel* _box;
  ElidedLabel* _text;
  // Empty until the first setStep, so that call always draws.
  std::optional<std::tuple<RoutineStepRow, Argb, double, bool>> _shown;
};

}  // namespace

RoutineProgress::RoutineProgress(QWidget* parent) : QWidget(parent) {
  setFixedHeight(4);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Repaints only on a change. The share is held between 0 and 1 so that the fill never runs past
// the track.
void RoutineProgress::setProgress(double share, Argb color, Argb track) {
  if (share == _share && color == _color && track == _track) return;
  _share = std::clamp(share, 0.0, 1.0);
  _color = color;
  _track = track;
  update();
}

// The track is painted first and the fill over it, both with ends rounded by half the height. At a
// width of 200 a share of 0.4 fills 80; a share of 0 leaves the bare track.
void RoutineProgress::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF all = rect();
  const double r = all.height() / 2;
  p.setBrush(qcolor(_track));
  p.drawRoundedRect(all, r, r);
  if (_share <= 0) return;
  p.setBrush(qcolor(_color));
  p.drawRoundedRect(QRectF(all.left(), all.top(), all.width() * _share, all.height()), r, r);
}

// The tap handler is given to the base class before _hooks and _card exist. That works because it
// reads them only when a tap comes, which also means it reports the id of the routine shown at
// that moment.
RoutineCard::RoutineCard(const ViewContext& ctx, RoutineCardHooks hooks, QWidget* parent)
    : Tappable([this] {
        if (_hooks.onTap) _hooks.onTap(_card.id);
      }, parent),
      _ctx(ctx), _hooks(std::move(hooks)) {
  const Theme& t = *ctx.theme;
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(6);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  _icon = new QLabel(this);
  _title = new ElidedLabel(QString(), this);
  _title->setObjectName(QStringLiteral("routine.title"));
  _title->setColor(qcolor(t.colors.text));
  _when = new ElidedLabel(QString(), this);
  _when->setObjectName(QStringLiteral("routine.when"));
  header->addWidget(_icon, 0, Qt::AlignVCenter);
  header->addWidget(_title, 1);
  header->addWidget(_when, 0, Qt::AlignVCenter);
  column->addLayout(header);

  _progress = new RoutineProgress(this);
  column->addWidget(_progress);

  _stepsBox = new QWidget(this);
  auto* steps = new QVBoxLayout(_stepsBox);
  steps->setContentsMargins(0, 0, 0, 0);
  steps->setSpacing(0);
  _steps = std::make_unique<KeyedChildren>(steps);
  column->addWidget(_stepsBox);
  _more = new ElidedLabel(QString(), this);
  _more->setObjectName(QStringLiteral("routine.more"));
  column->addWidget(_more);

  auto* footer = new QHBoxLayout;
  footer->setSpacing(4);
  _count = new ElidedLabel(QString(), this);
  _count->setObjectName(QStringLiteral("routine.count"));
  _skip = new QPushButton(QStringLiteral("Skip"), this);
  _skip->setProperty("kind", QStringLiteral("text"));
  _done = new QPushButton(QStringLiteral("Done"), this);
  _done->setProperty("kind", QStringLiteral("text"));
  footer->addWidget(_count, 1, Qt::AlignVCenter);
  footer->addWidget(_skip);
  footer->addWidget(_done);
  column->addLayout(footer);
  connect(_skip, &QPushButton::clicked, this, [this] { act(true); });
  connect(_done, &QPushButton::clicked, this, [this] { act(false); });
}

RoutineCard::~RoutineCard() = default;

// Sets what depends on the form and the sizes but not on the routine's content. setCard calls it
// before setting the texts, so that the time label is measured in its final font.
void RoutineCard::applyLook(const RoutineCardSnapshot& s) {
  const Theme& t = *_ctx.theme;
  if (s.compact) {
    setLook(withOpacity(t.colors.text, 0.04), 0, t.measures.listTileRadius, withOpacity(t.colors.text, 0.07));
    layout()->setContentsMargins(10, 8, 6, 4);
    layout()->setSpacing(4);
  } else {
    setLook(t.colors.surface, t.colors.hairline, t.measures.cardRadius, withOpacity(t.colors.text, 0.03));
    layout()->setContentsMargins(14, 12, 10, 6);
    layout()->setSpacing(8);
  }
  _title->setFont(themeFont(t, s.titleSize, 700));
  // Painted labels: a page's style sheet does not reach their size.
  for (ElidedLabel* label : {_when, _more, _count}) label->setFont(themeFont(t, s.smallSize, 500));
  _more->setContentsMargins(s.compact ? 4 : 6, 0, 0, 0);
  _more->setColor(qcolor(t.colors.muted));
  _count->setColor(qcolor(t.colors.muted));
  // Buttons take their size from the style sheet, so the text size goes there too.
  const QString padding = s.compact ? QStringLiteral("padding: 2px 8px;") : QString();
  // Half a point above the small text: a small size of 12.5 gives buttons of 13.
  _skip->setStyleSheet(QStringLiteral("QPushButton { %1 %2 }").arg(cssFontSize(s.smallSize + 0.5), padding));
  _done->setStyleSheet(
      QStringLiteral("QPushButton { %1 font-weight: 700; %2 }").arg(cssFontSize(s.smallSize + 0.5), padding));
}

// The _built flag makes the first call go through even when the snapshot equals the default one
// the card starts with.
void RoutineCard::setCard(const RoutineCardSnapshot& s) {
  if (_built && s == _card) return;
  const Theme& t = *_ctx.theme;
  // The title size stands in for the small size too, since routineCardSnapshot derives both from
  // the same form and scale. A small size that changed on its own would not be picked up here.
  if (!_built || s.compact != _card.compact || s.titleSize != _card.titleSize) applyLook(s);
  _icon->setPixmap(routineIcon(QStringLiteral("event_repeat"), s.color, s.iconSize));
  _title->setText(s.title);
  _when->setText(s.when);
  _when->setColor(qcolor(s.behind ? kRoutineBehindColor : t.colors.muted));
  // Holds the time at its full width, so in a narrow card it is the title that gets shortened.
  // Must follow setText, as the hint depends on the text.
  _when->setMinimumWidth(_when->sizeHint().width());
  _when->setVisible(!s.when.isEmpty());
  _progress->setVisible(s.progress.has_value());
  if (s.progress) _progress->setProgress(*s.progress, s.color, withOpacity(t.colors.text, 0.10));

  _steps->begin();
  for (const RoutineStepRow& step : s.steps) {
    // Rows are keyed by step id, not position, so a row stays with its step when the order
    // changes. The tap handler copies the id because `step` refers to the caller's snapshot, which
    // may be gone by the time of a tap.
    auto* line = _steps->keep<Tappable>(QStringLiteral("step-") + step.id, [&] {
      return new RoutineStepLine(t, [this, id = step.id] { tick(id); }, _stepsBox);
    });
    // The cast holds because the factory above makes nothing but RoutineStepLine. It runs for kept
    // and new rows alike, so both show the current step.
    static_cast<RoutineStepLine*>(line)->setStep(step, s);
  }
  _steps->end();
  _stepsBox->setVisible(!s.steps.isEmpty());
  _more->setText(s.more);
  _more->setVisible(!s.more.isEmpty());
  _count->setText(s.count);
  // The names carry the routine's id, so they are set again whenever the card changes.
  _skip->setObjectName(QStringLiteral("skip-") + s.id);
  _done->setObjectName(QStringLiteral("done-") + s.id);
  setAccessibleName(s.title);
  // Stored last, since the checks above compare against the old snapshot. From here on tick and
  // act use the new id.
  _card = s;
  _built = true;
}

// Does nothing when the routine is gone or in the bin. The window is passed as the view, not the
// card, so the undo offer does not depend on this card still existing.
void RoutineCard::tick(const QString& stepId) {
  const ReminderPtr live = reads::reminderById(*_ctx.state, _card.id);
  if (!live || live->deleted) return;
  tickRoutineStep(_ctx, window(), live, stepId, _hooks.offerUndo);
}

// Besides a missing or binned routine it ignores one already done, so a second click on "Done" for
// a finished one-off has no effect.
void RoutineCard::act(bool skip) {
  const ReminderPtr live = reads::reminderById(*_ctx.state, _card.id);
  if (!live || live->deleted || live->done) return;
  if (skip) {
    skipRoutine(_ctx, window(), live, _hooks.offerUndo);
  } else {
    finishRoutine(_ctx, window(), live, _hooks.offerUndo);
  }
}

}  // namespace mp
