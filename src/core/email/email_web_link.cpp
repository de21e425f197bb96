/*
 * Matches a mail server's lowercased host name against known providers, by plain substring or by
 * whole labels, and the first match wins. One function turns the match into a display name, the
 * other into a web address, which for Gmail can lead to the message itself and otherwise ends at
 * an inbox or start page. Each keeps its own chain of tests, so a provider added to one must be
 * added to the other. Nothing is stored between calls.
 */
#include "core/email/email_web_link.h"

#include <QUrl>

#include <array>

namespace mp {

namespace {

const QString kGoogleWeb = QStringLiteral("https://mail.google.com");
const QString kOutlookConsumerWeb = QStringLiteral("https://outlook.live.com");
const QString kOutlookBusinessWeb = QStringLiteral("https://outlook.office.com");
const QString kICloudWeb = QStringLiteral("https://www.icloud.com");
const QString kYahooWeb = QStringLiteral("https://mail.yahoo.com");
const QString kAppleShortDomain = QStringLiteral("me.com");
const std::array<QString, 3> kMicrosoftConsumerDomains{QStringLiteral("@outlook.com"), QStringLiteral("@hotmail.com"),
                                                       QStringLiteral("@live.com")};

QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

bool containsAny(const QString& text, std::initializer_list<const char*> parts) {
  for (const char* p : parts)
    if (text.contains(QLatin1String(p))) return true;
  return false;
}

// Whether the host's dot-separated labels hold `domain`'s labels in a row:
// "imap.mail.me.com" names "me.com", "imap.awesome.com" does not.
bool namesDomain(const QString& host, const QString& domain) {
  // The outer dots let a first or last label match like an inner one: the host "me.com" becomes
  // ".me.com.".
  return (QLatin1Char('.') + host + QLatin1Char('.')).contains(QLatin1Char('.') + domain + QLatin1Char('.'));
}

}  // namespace

QString emailServiceName(const QString& host) {
  const QString h = host.toLower();
  if (h.contains(QLatin1String("gmail"))) return QStringLiteral("Gmail");
  if (containsAny(h, {"outlook", "office365", "hotmail"})) return QStringLiteral("Outlook");
  if (h.contains(QLatin1String("icloud")) || namesDomain(h, kAppleShortDomain)) return QStringLiteral("iCloud Mail");
  if (h.contains(QLatin1String("yahoo"))) return QStringLiteral("Yahoo Mail");
  return QStringLiteral("your email");
}

std::optional<QString> emailWebLink(const EmailAccount& account, const EmailItem& item) {
  const QString host = account.host.toLower();
  if (containsAny(host, {"gmail", "googlemail"})) {
    // The address is one path segment here, so "@" has to become "%40".
    const QString base = kGoogleWeb + QStringLiteral("/mail/u/") + encoded(account.address);
    if (item.messageId.isEmpty()) return base + QStringLiteral("/#inbox");
    QString id = item.messageId;
    // The search term takes the bare id: "<a@b>" becomes "rfc822msgid:a@b", which is then encoded
    // as "rfc822msgid%3Aa%40b".
    if (id.startsWith(QLatin1Char('<'))) id.remove(0, 1);
    if (id.endsWith(QLatin1Char('>'))) id.chop(1);
    return base + QStringLiteral("/#search/") + encoded(QStringLiteral("rfc822msgid:") + id);
  }
  if (containsAny(host, {"outlook", "office365", "hotmail"})) {
    const QString address = account.address.toLower();
    for (const QString& domain : kMicrosoftConsumerDomains)
      if (address.endsWith(domain)) return kOutlookConsumerWeb + QStringLiteral("/mail/0/inbox");
    return kOutlookBusinessWeb + QStringLiteral("/mail/inbox");
  }
  if (namesDomain(host, kAppleShortDomain) || host.contains(QLatin1String("icloud"))) return kICloudWeb + QStringLiteral("/mail");
  if (host.contains(QLatin1String("yahoo"))) return kYahooWeb + QStringLiteral("/");
  return std::nullopt;
}

}  // namespace mp
