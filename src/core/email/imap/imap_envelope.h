#pragma once

#include "core/email/imap/imap_response.h"

#include <QString>

#include <optional>

namespace mp {

// The parts of an IMAP ENVELOPE the mail list shows, decoded to text.
struct MailEnvelope {
  std::optional<qint64> dateMs;  // none when absent or unreadable
  QString subject;
  QString fromName;     // the first From address's display name
  QString fromAddress;  // the first From address, mailbox@host
  QString messageId;
};

MailEnvelope readEnvelope(const ImapValue& envelope);

}  // namespace mp
