#pragma once

#include "core/json/json.h"
#include "core/time/time.h"

#include <QString>

namespace mp::test {

// The mail service's stored document of a person with `accounts` accounts
// (a Gmail, an Outlook and a mailbox of their own, in turn) holding `perAccount`
// mails each: a mix of people, shops, banks and lists, several a day going
// back from `now`, the newest few unread. One account may carry a failed check.
// The servers are named like the providers' under ".test", which never
// resolves: nothing made from it reaches out.
Json sampleMailbox(Time now, int accounts, int perAccount, bool failingLast = false);

}  // namespace mp::test
