/*
 * Builds one chat turn as a row: a bubble, with a stretch on the side away from its speaker. The
 * constructor reads the turn's role, text and actions once and creates the child widgets then; a
 * later refresh() reaches only the action cards. The bubble measures its own width from the
 * label's text, while its colours come from the sheet of bubbleStyle(), matched by object name and
 * the "mine" property.
 */
#include "ui/pages/assistant/assistant_turn_view.h"

#include "ui/pages/assistant/assistant_page_snapshot.h"
#include "ui/pages/assistant/pindle_actions_view.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

namespace {

// Hugs a short text, wraps a long one at 680; a bubble with cards takes the full width.
class TurnBubble final : public QFrame {
 public:
  TurnBubble(QLabel* text, bool wide, QWidget* parent) : QFrame(parent), _text(text), _wide(wide) {
    setMaximumWidth(kBubbleMaxWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  // Needs the bubble's layout to be installed, since its margins are read here. The height stays
  // the one the base class gives.
  QSize sizeHint() const override {
    const QSize base = QFrame::sizeHint();
    if (_wide) return {kBubbleMaxWidth, base.height()};
    const QMargins m = contentsMargins() + layout()->contentsMargins();
    int textWidth = 0;
    // horizontalAdvance() measures a single line, so the text is split first: lines of 120 and 300
    // count as 300. A line of 900 ends at the cap of 680 and wraps.
    for (const QString& line : _text->text().split(QLatin1Char('\n')))
      textWidth = std::max(textWidth, _text->fontMetrics().horizontalAdvance(line));
    const int extra = base.width() - _text->sizeHint().width();
    return {std::min(kBubbleMaxWidth, textWidth + m.left() + m.right() + std::max(0, extra) + 4), base.height()};
  }

 private:
  QLabel* _text;
  bool _wide;
};

}  // namespace

// The second rule is the more specific one, so it wins for the user's bubble, which still takes
// its radius from the first.
QString AssistantTurnView::bubbleStyle(const Theme& theme) {
  const ThemeColors& c = theme.colors;
  const Argb mineFill = mix(c.surface, c.primary, theme.dark() ? 0.16 : 0.10);
  return QStringLiteral("QFrame#bubble { background: %1; border: 1px solid %2; border-radius: 16px; }"
                        "QFrame#bubble[mine=\"true\"] { background: %3; border: 1px solid %4; }")
      .arg(cssColor(c.surface), cssColor(c.hairline), cssColor(mineFill), cssColor(withOpacity(c.primary, 0.18)));
}

// `turn` is moved into _turn before the body runs, so the body must read _turn only.
AssistantTurnView::AssistantTurnView(PindleChat& chat, ChatTurnPtr turn, const Theme& theme,
                                     std::function<void(const QString&)> readAloud, QWidget* parent)
    : QWidget(parent), _turn(std::move(turn)) {
  const ThemeColors& c = theme.colors;
  const bool mine = _turn->role == QLatin1String("user");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);

  _text = new QLabel(_turn->text, this);
  _text->setObjectName(QStringLiteral("turnText"));
  // Replies quote mail, phone and calendar texts: never rich text, never a link.
  _text->setTextFormat(Qt::PlainText);
  _text->setWordWrap(true);
  _text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  _text->setFont(themeFont(theme, 14, 400));
  _text->setCursor(Qt::IBeamCursor);

  auto* bubble = new TurnBubble(_text, !_turn->actions.isEmpty(), this);
  bubble->setObjectName(QStringLiteral("bubble"));
  bubble->setProperty("mine", mine);  // drawn by bubbleStyle(), set once on the list
  auto* column = new QVBoxLayout(bubble);
  // A reply with cards gets 8 at the right and 6 at the bottom, one without cards 8 and 10, the
  // user's bubble 14 and 10.
  column->setContentsMargins(14, 10, mine ? 14 : 8, mine || _turn->actions.isEmpty() ? 10 : 6);
  column->setSpacing(8);
  // Without cards the speaker sits beside the text, at its foot.
  auto* textRow = new QHBoxLayout;
  textRow->setSpacing(6);
  textRow->addWidget(_text, 1);
  // Adopting the row also moves the label from this view into the bubble.
  column->addLayout(textRow);
  if (!_turn->actions.isEmpty()) {
    _cards = new AiActionCards(chat, _turn, theme, false, bubble);
    column->addWidget(_cards);
  }
  if (!mine) {
    _readAloud = new QToolButton(bubble);
    _readAloud->setObjectName(QStringLiteral("readAloud"));
    _readAloud->setIcon(materialIcon(QStringLiteral("volume_up"), qcolor(c.muted), 16));
    _readAloud->setIconSize({16, 16});
    _readAloud->setToolTip(QStringLiteral("Read aloud"));
    _readAloud->setCursor(Qt::PointingHandCursor);
    if (_cards)
      column->addWidget(_readAloud, 0, Qt::AlignRight);
    else
      textRow->addWidget(_readAloud, 0, Qt::AlignBottom);
    // The handler owns the callback; an empty one makes the click do nothing.
    connect(_readAloud, &QToolButton::clicked, this, [this, read = std::move(readAloud)] {
      if (read) read(_turn->text);
    });
  }
  if (mine) row->addStretch(1);
  row->addWidget(bubble, 0);
  if (!mine) row->addStretch(1);
}

void AssistantTurnView::refresh(ItemTitles& titles, quint64 stateGeneration) {
  if (_cards) _cards->refresh(titles, stateGeneration);
}

}  // namespace mp
