/*
 * Turns a chat turn's actions and their recorded results into plain values that the cards can draw
 * and compare. An action without a result is pending, a result that begins with the warning sign
 * means failed, and another result means applied.
 */
#include "ui/pages/assistant/pindle_actions_snapshot.h"

namespace mp {

namespace {
const QString kWarningSign = QStringLiteral("⚠");
}  // namespace

// `index` must be a valid position in turn.actions; the same number is the key into turn.results.
ActionCardSnapshot actionCardSnapshot(const AppState& state, const ChatTurn& turn, int index, ItemTitles& titles) {
  const AiAction& action = turn.actions.at(index);
  ActionCardSnapshot card{.label = aiActionLabel(state, action, titles),
                          .destructive = action.type == QLatin1String("delete")};
  const auto result = turn.results.constFind(index);
  if (result == turn.results.cend()) {
    card.button = isAddingAction(action) ? QStringLiteral("Add") : QStringLiteral("Do it");
  } else if (result->startsWith(kWarningSign)) {
    card.state = ActionCardState::failed;
    // "⚠ No network" becomes "No network".
    card.reason = result->mid(kWarningSign.size()).trimmed();
    card.button = QStringLiteral("Try again");
  } else {
    card.state = ActionCardState::applied;
    card.result = *result;
  }
  return card;
}

ActionCardsSnapshot actionCardsSnapshot(const AppState& state, const ChatTurn& turn, ItemTitles& titles) {
  ActionCardsSnapshot s;
  int done = 0;
  for (int i = 0; i < turn.actions.size(); ++i) {
    s.cards.append(actionCardSnapshot(state, turn, i, titles));
    if (turn.isDone(i)) ++done;
  }
  // Three actions with two done still offer it; a single action does not.
  s.doAll = turn.actions.size() >= 2 && done < turn.actions.size();
  return s;
}

}  // namespace mp
