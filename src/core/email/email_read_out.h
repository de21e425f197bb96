#pragma once

#include "core/email/email_item.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace mp {

class EmailService;
class Speaker;

// "1 unread email", "12 unread emails".
QString unreadEmailCount(qsizetype count);

// The spoken summary of unread mail: "No unread email.", or the count of all
// of them followed by "From <sender>: <subject>." for the first eight, joined
// by the read-out pause.
QString unreadReadOut(const QList<EmailItemPtr>& unread);

// Speaks the unread summary as asked speech; nothing is spoken without a speaker.
QCoro::Task<> readEmailsAloud(EmailService& email, Speaker* speaker);

// The longest text one mail read-out says; a longer one is cut there and ends in "…".
inline constexpr qsizetype kEmailReadOutChars = 1500;

// "Email from <sender>. <subject>." then the pause and the mail's text, cut
// to 1500 characters (never inside a surrogate pair).
QString emailReadOut(const EmailItem& mail, const QString& text);

// The first `n` characters of `text`, one fewer when the cut would split a surrogate pair.
QString leftWhole(const QString& text, qsizetype n);

}  // namespace mp
