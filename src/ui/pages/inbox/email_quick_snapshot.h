#pragma once

#include "core/email/email_item.h"
#include "core/records/record_ptrs.h"
#include "core/time/time.h"
#include "ui/kit/presenter.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

struct Settings;

// The action menu of one mail: "web" (only with a web address, labelled with
// the service's name), "pindle", "read", "remove", "aloud", "follow", and
// "allread" from two unread mails on.
QList<MenuEntry> emailMenuEntries(const EmailItem& mail, const std::optional<QString>& serviceName,
                                  qsizetype unreadCount);

// "<sender>: <subject>", the sheet's heading.
QString emailMenuTitle(const EmailItem& mail);

// The follow-up reminder of a mail: "Follow up: <subject>", a follow-up due
// at 09:00 on the day after `at`, with who, how and what it is about.
ReminderPtr emailFollowUp(const EmailItem& mail, Time at);

// What the reader's "Ask the assistant" hands over, ending in the mail's tag.
QString emailAskPrompt(const EmailItem& mail);

// "Removed from Mirel Pindle: <subject>".
QString emailRemovedText(const EmailItem& mail);
// "Follow-up added for tomorrow: <subject>".
QString emailFollowUpText(const EmailItem& mail);

// The reader's lines above its body.
struct EmailReaderSnapshot {
  QString title;   // the subject
  QString from;    // "<name> <address>"
  QString when;    // fmtDue of the date
  QString readLabel;  // "Mark as read" / "Mark as unread"
  // "Open in <service>", or none without a web address.
  std::optional<QString> openIn;
};
EmailReaderSnapshot emailReaderSnapshot(const EmailItem& mail, const std::optional<QString>& serviceName,
                                        const Settings& settings);

}  // namespace mp
