#pragma once

#include "core/assistant/chat_turn.h"
#include "ui/pages/assistant/ai_action_label.h"

#include <QList>
#include <QString>

namespace mp {

class AppState;

// Where one proposed action stands: not carried out yet, done, or tried and failed.
enum class ActionCardState { pending, applied, failed };

// One action card as drawn.
struct ActionCardSnapshot {
  AiActionLabel label;
  ActionCardState state = ActionCardState::pending;
  // The leading icon in red (a deletion) instead of the primary colour.
  bool destructive = false;
  // "Try again", "Add" or "Do it"; empty once applied.
  QString button;
  // The failure's reason, without its warning sign.
  QString reason;
  // The confirmation of an applied action (the check mark's tooltip).
  QString result;
  bool operator==(const ActionCardSnapshot&) const = default;
};

// The cards of one turn, in its order, and whether "Do all" is offered: two
// or more actions of which not all are done.
struct ActionCardsSnapshot {
  QList<ActionCardSnapshot> cards;
  bool doAll = false;
  bool operator==(const ActionCardsSnapshot&) const = default;
};

ActionCardSnapshot actionCardSnapshot(const AppState& state, const ChatTurn& turn, int index, ItemTitles& titles);
ActionCardsSnapshot actionCardsSnapshot(const AppState& state, const ChatTurn& turn, ItemTitles& titles);

}  // namespace mp
