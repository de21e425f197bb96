/*
 * Draws a turn's proposed actions as cards and passes clicks to the chat. AiActionCards makes one
 * card per action when it is built; each refresh takes a snapshot from the chat's state and hands
 * every card its part, and both levels skip the work when what they compare is unchanged. A click
 * only calls the chat, so a card's new look waits for the host's next refresh. The chat is held by
 * a guarded pointer: once it is destroyed, clicks and refreshes do nothing.
 */
#include "ui/pages/assistant/pindle_actions_view.h"

#include "core/assistant/pindle_chat.h"
#include "ui/kit/clamped_text.h"
#include "ui/theme/item_palette.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr Argb kAppliedGreen = kItemPalette[2];

ClampedText* cardText(const Theme& theme, double size, int weight, QWidget* parent) {
  auto* text = new ClampedText(2, parent);
  text->setFont(themeFont(theme, size, weight));
  return text;
}

}  // namespace

// Keeps a reference to the theme, which must outlive the card because showCard() reads its colours
// later. The texts stay empty until the first showCard().
AiActionCard::AiActionCard(PindleChat& chat, ChatTurnPtr turn, int index, const Theme& theme, bool compact,
                           QWidget* parent)
    : QFrame(parent), _chat(&chat), _turn(std::move(turn)), _index(index), _theme(theme), _compact(compact) {
  const ThemeColors& c = theme.colors;
  const double size = compact ? 12.5 : 14;
  setObjectName(QStringLiteral("actionCard"));  // drawn by the style of its AiActionCards
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(compact ? 8 : 12, compact ? 6 : 10, compact ? 6 : 10, compact ? 6 : 10);
  row->setSpacing(compact ? 8 : 12);

  _icon = new QLabel(this);
  _icon->setFixedSize(compact ? 16 : 18, compact ? 16 : 18);
  row->addWidget(_icon, 0, Qt::AlignTop);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  _title = cardText(theme, size, 700, this);
  _subtitle = cardText(theme, size - 2, 400, this);
  _subtitle->setColor(qcolor(c.muted));
  _reason = cardText(theme, size - 2, 500, this);
  _reason->setColor(qcolor(c.error));
  texts->addWidget(_title);
  texts->addWidget(_subtitle);
  texts->addWidget(_reason);
  row->addLayout(texts, 1);

  _button = new QPushButton(this);
  _button->setProperty("kind", QStringLiteral("tonal"));
  _button->setObjectName(QStringLiteral("cardButton"));
  _button->setCursor(Qt::PointingHandCursor);
  row->addWidget(_button, 0, Qt::AlignVCenter);
  // One handler serves "Add", "Do it" and "Try again": only the button's text changes, and each
  // press applies the same action of the turn.
  connect(_button, &QPushButton::clicked, this, [this] {
    if (_chat) _chat->apply(_turn, _index);
  });

  _check = new QLabel(this);
  _check->setPixmap(materialIcon(QStringLiteral("check_circle"), qcolor(kAppliedGreen), compact ? 18 : 22)
                        .pixmap(compact ? 18 : 22));
  row->addWidget(_check, 0, Qt::AlignVCenter);
}

void AiActionCard::showCard(const ActionCardSnapshot& card) {
  // _shown is empty before the first call, so that call draws even a card equal to a default one.
  if (_shown && *_shown == card) return;
  _shown = card;
  _card = card;
  const int iconSize = _compact ? 16 : 18;
  const Argb iconColor = card.destructive ? _theme.colors.error : _theme.colors.primary;
  _icon->setPixmap(materialIcon(card.label.icon, qcolor(iconColor), iconSize).pixmap(iconSize));
  _title->setText(card.label.title);
  _subtitle->setText(card.label.subtitle);
  // A hidden label takes no room in the layout, so a card without a subtitle is shorter.
  _subtitle->setVisible(!card.label.subtitle.isEmpty());
  _reason->setText(card.reason);
  _reason->setVisible(card.state == ActionCardState::failed);
  _button->setText(card.button);
  // The button and the check mark exclude each other: pending and failed cards show the button,
  // applied ones the check.
  _button->setVisible(card.state != ActionCardState::applied);
  _check->setToolTip(card.result);
  _check->setVisible(card.state == ActionCardState::applied);
}

AiActionCards::AiActionCards(PindleChat& chat, ChatTurnPtr turn, const Theme& theme, bool compact, QWidget* parent)
    : QWidget(parent), _chat(&chat), _turn(std::move(turn)) {
  // One style for all cards of the turn: a style sheet per card costs more than the card.
  const ThemeColors& c = theme.colors;
  QString style = QStringLiteral("QFrame#actionCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(cssColor(c.surfaceHigh), cssColor(c.hairline))
                      .arg(compact ? 10 : 12);
  if (compact) style += QStringLiteral("QPushButton#cardButton { padding: 4px 10px; %1 }").arg(cssFontSize(12.5));
  setStyleSheet(style);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(compact ? 6 : 8);
  // The card's position is also its action's index, which ties it to the turn's results and to the
  // snapshot's cards.
  for (int i = 0; i < _turn->actions.size(); ++i) {
    auto* card = new AiActionCard(chat, _turn, i, theme, compact, this);
    _cards.append(card);
    column->addWidget(card);
  }
  _doAll = new QPushButton(QStringLiteral("Do all"), this);
  _doAll->setProperty("kind", QStringLiteral("text"));
  _doAll->setCursor(Qt::PointingHandCursor);
  column->addWidget(_doAll, 0, Qt::AlignRight);
  connect(_doAll, &QPushButton::clicked, this, [this] {
    if (_chat) _chat->applyAll(_turn);
  });
  // Fills the cards at once; before this they have no texts, and neither the button nor the check
  // mark is hidden.
  refresh();
}

// Draws regardless of the generation last shown: an empty optional equals no number, not even the
// 0 passed below. That 0 is then remembered as the generation shown.
void AiActionCards::refresh() {
  if (!_chat) return;
  _shownGeneration.reset();
  ItemTitles titles(_chat->state());
  refresh(titles, 0);
}

void AiActionCards::refresh(ItemTitles& titles, quint64 stateGeneration) {
  if (!_chat) return;
  // Both must match to skip. An action just carried out changes the results alone, a renamed item
  // the generation alone, and either calls for a new snapshot.
  if (_shownGeneration == stateGeneration && _shownResults == _turn->results) return;
  _shownGeneration = stateGeneration;
  _shownResults = _turn->results;
  _snapshot = actionCardsSnapshot(_chat->state(), *_turn, titles);
  for (qsizetype i = 0; i < _cards.size() && i < _snapshot.cards.size(); ++i) _cards[i]->showCard(_snapshot.cards[i]);
  _doAll->setVisible(_snapshot.doAll);
}

}  // namespace mp
