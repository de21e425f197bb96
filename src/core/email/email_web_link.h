#pragma once

#include "core/email/email_account.h"
#include "core/email/email_item.h"

#include <QString>

#include <optional>

namespace mp {

// The web-mail address that opens `item` (or its inbox) at the provider that
// `account`'s server names; none for other servers.
std::optional<QString> emailWebLink(const EmailAccount& account, const EmailItem& item);

// The web-mail service a server's host names, as the mail actions call it:
// "Gmail", "Outlook", "iCloud Mail", "Yahoo Mail", else "your email".
QString emailServiceName(const QString& host);

}  // namespace mp
