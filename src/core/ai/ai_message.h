#pragma once

#include <QString>

namespace mp {

// One message of a conversation with an AI provider.
struct AiMessage {
  QString role;  // "user" or "assistant"
  QString content;

  bool operator==(const AiMessage&) const = default;
};

}  // namespace mp
