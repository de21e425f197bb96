#pragma once

#include "core/email/email_account.h"
#include "core/email/email_item.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mp {

struct Settings;

// One row of the inbox list: a day label, or a mail under it.
struct InboxRow {
  enum class Type { day, mail };
  Type type = Type::mail;
  // Unique in the list: "day:" and the label, or the mail's key.
  QString key;
  // The day label, or the sender's name.
  QString text;
  QString subject;
  // "HH:mm" or "h:mm a" by the settings.
  QString time;
  // The sender's first letter in upper case, "?" for no name.
  QString avatar;
  bool unread = false;
  EmailItemPtr mail;
};

// The Inbox page as it shows.
struct InboxSnapshot {
  // No account: the invitation to connect one takes the page.
  bool invitation = false;
  // "3 unread".
  QString unread;
  bool checking = false;
  bool speakNew = true;
  // "<address>: <last error>" per failing account, in the accounts' order.
  QStringList errors;
  // The mails newest first, each day's first one under its label.
  QList<InboxRow> rows;
  // Accounts but no mail: "No messages yet".
  bool empty = false;
};

// The first character of `name` in upper case (a surrogate pair kept whole), "?" when empty.
QString avatarLetter(const QString& name);

InboxSnapshot inboxSnapshot(const QList<EmailAccount>& accounts, const QList<EmailItemPtr>& messages, bool checking,
                            const Settings& settings);

}  // namespace mp
