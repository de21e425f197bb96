/*
 * Draws a voice card and answers questions about it without a widget per card. A VoiceCard holds
 * only a run and an index, so its accessors ask the run afresh at each call and follow its current
 * size, choice and focus. The run calls paintVoiceCard for the cards it repaints, with fonts from
 * voiceCardFonts. The button's place is computed only in voiceCardPlayRect, so painting, clicks
 * and tooltips agree on it.
 */
#include "ui/settings/narration/voice_card.h"

#include "ui/settings/narration/voice_card_run.h"
#include "ui/settings/narration/voice_picker_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QPainter>

namespace mp {

namespace {

constexpr int kVoiceCardPad = 12;
constexpr int kVoiceCardPlay = 32;
constexpr int kVoiceCardLock = 14;

}  // namespace

// The index is not checked here, so a handle must be built with one inside the run's list.
const VoiceOption& VoiceCard::voice() const { return _run->voices().at(_index); }
bool VoiceCard::selected() const { return _run->chosenCard() == _index; }
bool VoiceCard::canPlay() const { return _run->unlocked(); }
QString VoiceCard::playTip() const { return previewTooltip(voice().provider, canPlay()); }
QRect VoiceCard::rect() const { return _run->cardRect(_index); }
QRect VoiceCard::playRect() const { return voiceCardPlayRect(rect()); }
bool VoiceCard::hasFocus() const { return _run->focusedCard() == _index; }

QRect voiceCardPlayRect(const QRect& card) {
  // For a 190 by 58 card at (0, 0) this gives x = 190 - 6 - 32 = 152 and y = (58 - 32) / 2 = 13.
  return {card.x() + card.width() - kVoiceCardPad / 2 - kVoiceCardPlay,
          card.y() + (card.height() - kVoiceCardPlay) / 2, kVoiceCardPlay, kVoiceCardPlay};
}

VoiceCardFonts voiceCardFonts(const Theme& theme) {
  return {themeFont(theme, theme.text.bodyMedium.size, 700), themeFont(theme, theme.text.bodySmall.size, 400)};
}

void paintVoiceCard(QPainter& p, const Theme& theme, const VoiceCardFonts& fonts, const QRect& card,
                    const VoiceOption& voice, const QIcon& playIcon, VoiceCardLook look) {
  const ThemeColors& c = theme.colors;
  p.save();
  p.translate(card.topLeft());
  const QRect own(QPoint(0, 0), card.size());
  p.setRenderHint(QPainter::Antialiasing);
  const double border = look.selected ? 1.6 : 1.0;
  // The pen straddles the path, so insetting by half its width (0.8 when selected) keeps the whole
  // stroke inside the card.
  const QRectF box = QRectF(own).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  p.setPen(QPen(qcolor(look.selected ? c.primary : c.outline), border));
  p.setBrush(qcolor(look.selected ? withOpacity(c.primary, 0.14) : c.surfaceHigh));
  p.drawRoundedRect(box, 12, 12);
  if (look.focused) {
    p.setPen(QPen(qcolor(c.primary), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(own).adjusted(2, 2, -2, -2), 10, 10);
  }

  const QRect play = voiceCardPlayRect(own);
  // The text ends 4 px before the button: at width 190, right is 148 and textWidth is 136.
  const int right = own.width() - kVoiceCardPad / 2 - kVoiceCardPlay - 4;
  const int textWidth = right - kVoiceCardPad;
  const QFontMetrics nameMetrics(fonts.name);
  // The lock's room comes off before eliding, so at textWidth 136 a long name is cut to 118 and
  // the lock after it still ends by 148.
  const int lock = look.unlocked ? 0 : kVoiceCardLock + 4;
  const QString name = nameMetrics.elidedText(voice.name, Qt::ElideRight, std::max(0, textWidth - lock));
  const int nameTop = 10;
  p.setFont(fonts.name);
  p.setPen(qcolor(c.text));
  p.drawText(QRect(kVoiceCardPad, nameTop, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
  if (!look.unlocked) {
    const int x = kVoiceCardPad + nameMetrics.horizontalAdvance(name) + 4;
    drawMaterialIcon(p, QRectF(x, nameTop + (nameMetrics.height() - kVoiceCardLock) / 2.0, kVoiceCardLock, kVoiceCardLock),
                     QStringLiteral("lock"), qcolor(c.muted));
  }
  playIcon.paint(&p, play.adjusted(6, 6, -6, -6), Qt::AlignCenter, look.unlocked ? QIcon::Normal : QIcon::Disabled);
  const QFontMetrics smallMetrics(fonts.small);
  p.setFont(fonts.small);
  p.setPen(qcolor(c.muted));
  p.drawText(QRect(kVoiceCardPad, nameTop + nameMetrics.height() + 2, textWidth, smallMetrics.height()),
             Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(voice.description, Qt::ElideRight, textWidth));
  p.restore();
}

}  // namespace mp
