#pragma once

#include "core/assistant/chat_turn.h"

#include <QString>

#include <optional>

namespace mp {

class PindleChat;
struct Settings;

// The desktop widget's one-line assistant field and its answer panel.
struct AskBoxSnapshot {
  // The box takes no room at all while the setting is off, or while there is
  // no chat or its provider cannot be used.
  bool shown = false;
  bool busy = false;
  // The newest question; null when none was asked.
  ChatTurnPtr question;
  // The chat's last turn while it is idle and that turn is the assistant's;
  // null while a reply is pending (even when an older one exists).
  ChatTurnPtr answer;
  // The panel under the field: open and with a question to show.
  bool panel = false;

  // Text sizes in pixels at the widget's scale.
  double fieldSize = 13;
  double hintSize = 12.5;
  double questionSize = 11.5;
  double answerSize = 12.5;
  double buttonSize = 12;
};

AskBoxSnapshot askBoxSnapshot(const Settings& settings, const PindleChat* chat, bool showAnswer, double scale);

// What Enter sends: the trimmed text, or none when it is blank or the chat is
// busy (the text then stays in the field).
std::optional<QString> askBoxQuestion(const QString& text, bool busy);

}  // namespace mp
