#pragma once

#include "core/assistant/chat_turn.h"
#include "ui/theme/theme.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QToolButton;

namespace mp {

class AiActionCards;
class ItemTitles;
class PindleChat;

// One turn as a bubble at most 680 wide: the user's at the right on a faint
// tint of the accent, the assistant's at the left on the surface. The text is
// plain and selectable; an answer's actions follow as cards; every turn but
// the user's has "Read aloud". The turn's text never changes, so a refresh
// touches only the cards and a selection in the text survives.
class AssistantTurnView final : public QWidget {
  Q_OBJECT

 public:
  AssistantTurnView(PindleChat& chat, ChatTurnPtr turn, const Theme& theme, std::function<void(const QString&)> readAloud,
                    QWidget* parent = nullptr);

  void refresh(ItemTitles& titles, quint64 stateGeneration);
  // The bubbles' look, for the widget that holds them all.
  static QString bubbleStyle(const Theme& theme);
  const ChatTurnPtr& turn() const { return _turn; }
  QLabel* text() const { return _text; }
  AiActionCards* cards() const { return _cards; }
  QToolButton* readAloud() const { return _readAloud; }

 private:
  ChatTurnPtr _turn;
  QLabel* _text;
  AiActionCards* _cards = nullptr;
  QToolButton* _readAloud = nullptr;
};

}  // namespace mp
