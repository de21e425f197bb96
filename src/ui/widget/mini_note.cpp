#include "ui/widget/mini_note.h"

#include "ui/kit/clamped_text.h"
#include "ui/kit/elided_label.h"
#include "ui/theme/argb.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace mp {

namespace {

constexpr double kNoteRadius = 10;

// One open checklist line: an empty box and the text; a tap ticks it.
class MiniNoteLineView final : public QWidget {
 public:
  MiniNoteLineView(const QString& text, const QFont& font, const QColor& color, int box,
                   std::function<void()> onTick)
      : _onTick(std::move(onTick)) {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 1);
    row->setSpacing(6);
    auto* icon = new QLabel;
    icon->setPixmap(materialIcon(QStringLiteral("check_box_outline_blank"), color, box).pixmap(box, box));
    auto* label = new ElidedLabel(text);
    label->setFont(font);
    label->setColor(color);
    row->addWidget(icon);
    row->addWidget(label, 1);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTick) _onTick();
  }

 private:
  std::function<void()> _onTick;
};

}  // namespace

MiniNote::MiniNote(const ViewContext& ctx, NotePtr note, Actions actions, double textScale, QWidget* parent)
    : QFrame(parent), _ctx(ctx), _actions(std::move(actions)), _scale(textScale) {
  setCursor(Qt::PointingHandCursor);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(12, 8, 12, 8);
  outer->setSpacing(2);
  _title = new ElidedLabel;
  _title->setObjectName(QStringLiteral("miniNoteTitle"));
  _body = new ClampedText(kMiniNoteBodyLines);
  _body->setObjectName(QStringLiteral("miniNoteBody"));
  outer->addWidget(_title);
  outer->addWidget(_body);
  _lines = new QVBoxLayout;
  _lines->setSpacing(0);
  outer->addLayout(_lines);
  // The small margin around the card.
  setContentsMargins(4, 2, 4, 2);
  _snapshot = miniNoteSnapshot(*note);
  apply();
}

void MiniNote::setNote(NotePtr note) {
  MiniNoteSnapshot next = miniNoteSnapshot(*note);
  if (_built && next.title == _snapshot.title && next.body == _snapshot.body && next.color == _snapshot.color &&
      next.open.size() == _snapshot.open.size() &&
      std::equal(next.open.begin(), next.open.end(), _snapshot.open.begin(),
                 [](const MiniNoteLine& a, const MiniNoteLine& b) { return a.id == b.id && a.text == b.text; }))
    return;
  _snapshot = std::move(next);
  apply();
}

void MiniNote::apply() {
  _built = true;
  const Theme& t = *_ctx.theme;
  const Argb fill = _snapshot.color.value_or(t.colors.surface);
  // Text that reads on the note's own colour, whatever the theme.
  const bool light = isLight(fill);
  const Argb text = _snapshot.color ? (light ? 0xDE000000u : 0xFFFFFFFFu) : t.colors.text;
  const Argb muted = _snapshot.color ? withOpacity(text, 0.66) : t.colors.muted;
  _title->setFont(themeFont(t, 13 * _scale, 600));
  _title->setColor(qcolor(text));
  _title->setText(_snapshot.title);
  _title->setVisible(!_snapshot.title.isEmpty());
  _body->setFont(themeFont(t, 11.5 * _scale, 400));
  _body->setColor(qcolor(muted));
  _body->setText(_snapshot.body);
  _body->setVisible(!_snapshot.body.isEmpty());
  while (QLayoutItem* item = _lines->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const QFont lineFont = themeFont(t, 12 * _scale, 400);
  const int box = qRound(15 * _scale);
  for (const MiniNoteLine& l : _snapshot.open) {
    auto* line = new MiniNoteLineView(l.text, lineFont, qcolor(text), box, [tick = _actions.tick, id = l.id] {
      if (tick) tick(id);
    });
    line->setObjectName(QStringLiteral("line-") + l.id);
    _lines->addWidget(line);
  }
  update();
}

QWidget* MiniNote::line(const QString& itemId) const {
  auto* w = findChild<QWidget*>(QStringLiteral("line-") + itemId);
  return w && !w->isHidden() ? w : nullptr;
}

void MiniNote::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(contentsRect()), kNoteRadius, kNoteRadius);
  p.fillPath(card, qcolor(_snapshot.color.value_or(_ctx.theme->colors.surface)));
}

void MiniNote::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
  event->accept();
}

void MiniNote::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QFrame::mouseReleaseEvent(event);
  event->accept();
  if (rect().contains(event->position().toPoint()) && _actions.open) _actions.open();
}

}  // namespace mp
