#pragma once

#include "core/assistant/ai_action.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

namespace mp {

// One turn of the assistant chat: a question or an answer (an error turn too),
// with the actions an answer proposes and the outcome of each one carried out.
struct ChatTurn {
  QString role;  // "user" or "assistant"
  QString text;  // what the turn shows
  QList<AiAction> actions;
  // Action index -> its result sentence, or "⚠ " and the failure sentence.
  QMap<int, QString> results;

  // Carried out and not failed; a failed action may be tried again.
  bool isDone(int index) const;
};

using ChatTurnPtr = std::shared_ptr<ChatTurn>;

}  // namespace mp
