#pragma once

#include "core/assistant/chat_turn.h"
#include "ui/pages/assistant/pindle_actions_snapshot.h"
#include "ui/theme/theme.h"

#include <QFrame>
#include <QList>
#include <QMap>
#include <QPointer>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mp {

class ClampedText;
class PindleChat;

// One proposed action: what it will do in plain words and one button that
// carries it out through the chat, or, once done, a green check mark whose
// tooltip is the confirmation. A failure shows its reason in red and offers
// "Try again". Compact cards (the widget's ask box) are smaller, not different.
class AiActionCard final : public QFrame {
  Q_OBJECT

 public:
  AiActionCard(PindleChat& chat, ChatTurnPtr turn, int index, const Theme& theme, bool compact,
               QWidget* parent = nullptr);

  // Shows `card`; nothing is touched when it is what is shown already.
  void showCard(const ActionCardSnapshot& card);
  const ActionCardSnapshot& snapshot() const { return _card; }
  QPushButton* button() const { return _button; }

 private:
  QPointer<PindleChat> _chat;
  ChatTurnPtr _turn;
  int _index;
  const Theme& _theme;
  bool _compact;
  std::optional<ActionCardSnapshot> _shown;
  ActionCardSnapshot _card;
  QLabel* _icon;
  ClampedText* _title;
  ClampedText* _subtitle;
  ClampedText* _reason;
  QPushButton* _button;
  QLabel* _check;
};

// The cards of one turn's actions in order, then "Do all" at the right while
// two or more actions are not all done. The host refreshes it when the chat
// or the state changed: the assistant page on every change, the desktop
// widget's ask box with compact cards.
class AiActionCards final : public QWidget {
  Q_OBJECT

 public:
  AiActionCards(PindleChat& chat, ChatTurnPtr turn, const Theme& theme, bool compact = false,
                QWidget* parent = nullptr);

  void refresh();
  // The same with the item titles of a pass over many turns. `stateGeneration`
  // counts the changes of the items and settings the labels read: while it and
  // the turn's results stay, the cards stay as they are.
  void refresh(ItemTitles& titles, quint64 stateGeneration);

  const ActionCardsSnapshot& snapshot() const { return _snapshot; }
  const QList<AiActionCard*>& cards() const { return _cards; }
  QPushButton* doAll() const { return _doAll; }

 private:
  QPointer<PindleChat> _chat;
  ChatTurnPtr _turn;
  ActionCardsSnapshot _snapshot;
  std::optional<quint64> _shownGeneration;
  QMap<int, QString> _shownResults;
  QList<AiActionCard*> _cards;
  QPushButton* _doAll;
};

}  // namespace mp
