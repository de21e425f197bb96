#include "ui/settings/narration/voice_card.h"

#include "ui/settings/narration/voice_picker_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QHelpEvent>
#include <QToolTip>

namespace mp {

namespace {

constexpr int kVoiceCardPad = 12;
constexpr int kVoiceCardPlay = 32;
constexpr int kVoiceCardLock = 14;

}  // namespace

VoiceCard::VoiceCard(const Theme& theme, VoiceOption voice, const QIcon& playIcon,
                     std::function<void(const VoiceOption&)> onTap, std::function<void(const VoiceOption&)> onPlay,
                     QWidget* parent)
    : QWidget(parent),
      _theme(theme),
      _voice(std::move(voice)),
      _onTap(std::move(onTap)),
      _onPlay(std::move(onPlay)),
      _playIcon(playIcon) {
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(_voice.name);
  setAccessibleDescription(_voice.description);
  setFixedHeight(kHeight);
}

void VoiceCard::setValues(bool selected, bool unlocked) {
  if (_set && selected == _selected && unlocked == _unlocked) return;
  _set = true;
  _selected = selected;
  _unlocked = unlocked;
  update();
}

void VoiceCard::setWidthHint(int width) {
  if (width == _widthHint) return;
  _widthHint = width;
  updateGeometry();
}

QSize VoiceCard::sizeHint() const { return {_widthHint, kHeight}; }

QString VoiceCard::playTip() const { return previewTooltip(_voice.provider, _unlocked); }

QRect VoiceCard::playRect() const {
  return {width() - kVoiceCardPad / 2 - kVoiceCardPlay, (height() - kVoiceCardPlay) / 2, kVoiceCardPlay,
          kVoiceCardPlay};
}

bool VoiceCard::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (playRect().contains(help->pos()))
      QToolTip::showText(help->globalPos(), playTip(), this, playRect());
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

void VoiceCard::paintEvent(QPaintEvent*) {
  const ThemeColors& c = _theme.colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double border = _selected ? 1.6 : 1.0;
  const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  p.setPen(QPen(qcolor(_selected ? c.primary : c.outline), border));
  p.setBrush(qcolor(_selected ? withOpacity(c.primary, 0.14) : c.surfaceHigh));
  p.drawRoundedRect(box, 12, 12);
  if (hasFocus()) {
    p.setPen(QPen(qcolor(c.primary), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
  }

  const int right = width() - kVoiceCardPad / 2 - kVoiceCardPlay - 4;
  int textWidth = right - kVoiceCardPad;
  const QFont nameFont = themeFont(_theme, _theme.text.bodyMedium.size, 700);
  const QFont small = themeFont(_theme, _theme.text.bodySmall.size, 400);
  const QFontMetrics nameMetrics(nameFont);
  const int lock = _unlocked ? 0 : kVoiceCardLock + 4;
  const QString name = nameMetrics.elidedText(_voice.name, Qt::ElideRight, std::max(0, textWidth - lock));
  const int nameTop = 10;
  p.setFont(nameFont);
  p.setPen(qcolor(c.text));
  p.drawText(QRect(kVoiceCardPad, nameTop, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
  if (!_unlocked) {
    const int x = kVoiceCardPad + nameMetrics.horizontalAdvance(name) + 4;
    drawMaterialIcon(p, QRectF(x, nameTop + (nameMetrics.height() - kVoiceCardLock) / 2.0, kVoiceCardLock, kVoiceCardLock),
                     QStringLiteral("lock"), qcolor(c.muted));
  }
  _playIcon.paint(&p, playRect().adjusted(6, 6, -6, -6), Qt::AlignCenter, _unlocked ? QIcon::Normal : QIcon::Disabled);
  const QFontMetrics smallMetrics(small);
  p.setFont(small);
  p.setPen(qcolor(c.muted));
  p.drawText(QRect(kVoiceCardPad, nameTop + nameMetrics.height() + 2, textWidth, smallMetrics.height()),
             Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(_voice.description, Qt::ElideRight, textWidth));
}

void VoiceCard::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() != Qt::LeftButton || !rect().contains(at)) return;
  if (playRect().contains(at)) {
    if (_unlocked) _onPlay(_voice);  // off while locked: a tap there does nothing
    return;
  }
  _onTap(_voice);
}

void VoiceCard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    _onTap(_voice);
    return;
  }
  if (event->key() == Qt::Key_P && _unlocked) {
    _onPlay(_voice);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace mp
