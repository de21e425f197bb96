#pragma once

#include "core/email/email_item.h"
#include "core/time/time.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

class EmailService;
struct Settings;

// One compact mail row of the widget.
struct EmailMiniRow {
  QString key;
  QString from;
  QString subject;
  // The time for a mail of today, else "d MMM".
  QString time;
  bool unread = false;
  EmailItemPtr mail;
};

// The widget's mail section as it shows.
struct EmailWidgetSnapshot {
  // "Email · 3 unread", or "Email" when nothing is unread.
  QString title;
  // "Mark all read" and the inbox button show only while anything is unread.
  bool markAll = false;
  // "No unread email" / "No email yet" when no row shows; else empty.
  QString emptyText;
  QList<EmailMiniRow> rows;
  // Every unread mail, for "Mark all read".
  QList<EmailItemPtr> unread;
};

// "HH:mm" or "h:mm a" for a mail of `now`'s day, else "d MMM".
QString emailMiniTime(Time date, Time now, bool use24h);

// None when the section does not show: switched off, no mail service, or no account.
std::optional<EmailWidgetSnapshot> emailWidgetSnapshot(const Settings& settings, const EmailService* email, Time now);

}  // namespace mp
