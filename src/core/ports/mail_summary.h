#pragma once

#include <QString>

#include <optional>

namespace mp {

// What spoken summaries may say about the user's mail.
class MailSummary {
 public:
  virtual ~MailSummary() = default;
  // One sentence about unread mail; none or empty adds nothing.
  virtual std::optional<QString> unreadSentence() const = 0;
};

}  // namespace mp
