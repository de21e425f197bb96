/*
 * Tells successful actions from failed ones by the warning sign (U+26A0) that opens a failure's
 * result.
 */
#include "core/assistant/chat_turn.h"

namespace mp {

bool ChatTurn::isDone(int index) const {
  const auto found = results.constFind(index);
  return found != results.constEnd() && !found->startsWith(QChar(0x26A0));
}

}  // namespace mp
