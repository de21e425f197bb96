/*
 * Works out what the assistant field and its panel show from the settings, the chat and whether
 * the panel is open.
 */
#include "ui/widget/ask_box_snapshot.h"

#include "core/assistant/pindle_chat.h"
#include "core/settings/settings.h"

namespace mp {

AskBoxSnapshot askBoxSnapshot(const Settings& settings, const PindleChat* chat, bool showAnswer, double scale) {
  AskBoxSnapshot s;
  s.fieldSize = 13 * scale;
  s.hintSize = 12.5 * scale;
  s.questionSize = 11.5 * scale;
  s.answerSize = 12.5 * scale;
  s.buttonSize = 12 * scale;
  s.shown = settings.widgetAskAi && chat && chat->connected();
  // Returning here protects the lines below, which use the chat without a null check.
  if (!s.shown) return s;
  s.busy = chat->busy();
  const QList<ChatTurnPtr>& turns = chat->turns();
  // Walking back from the end finds the newest question even when a reply follows it.
  for (auto it = turns.rbegin(); it != turns.rend(); ++it) {
    if ((*it)->role == QLatin1String("user")) {
      s.question = *it;
      break;
    }
  }
  if (!s.busy && !turns.isEmpty() && turns.last()->role == QLatin1String("assistant")) s.answer = turns.last();
  s.panel = showAnswer && s.question;
  return s;
}

std::optional<QString> askBoxQuestion(const QString& text, bool busy) {
  const QString question = text.trimmed();
  if (question.isEmpty() || busy) return std::nullopt;
  return question;
}

}  // namespace mp
