/*
 * Generates a stored mailbox document from index arithmetic over fixed tables, so the same
 * arguments give the same mail. Accounts are serialised as they are made, while messages from
 * every account gather in one vector, are sorted together and are serialised last. Zero accounts
 * or messages simply leave the matching array empty.
 */
#include "support/sample_mailbox.h"

#include "core/email/email_account.h"
#include "core/email/email_item.h"

#include <algorithm>
#include <array>
#include <vector>

namespace mp::test {

namespace {

struct SampleSender {
  const char* name;
  const char* address;
};

// Includes accented names and one sender without a name, which exercises the fall-back to the
// address.
constexpr std::array<SampleSender, 12> kSampleSenders{{
    {"Ann Hargreaves", "ann.hargreaves@example.org"},
    {"Northwind Bank", "alerts@northwind-bank.example"},
    {"Dr. Okafor's Surgery", "reception@okafor-surgery.example"},
    {"Tomás Ruiz", "tomas@ruiz.example"},
    {"Brightline Energy", "billing@brightline.example"},
    {"Parish Newsletter", "news@stmarys.example"},
    {"Luisa Becker", "luisa.becker@example.net"},
    {"Parcel Service", "noreply@parcels.example"},
    {"", "no-name@example.com"},
    {"Élodie Martin", "elodie@martin.example"},
    {"Garden Centre", "offers@greenleaf.example"},
    {"Jun Watanabe", "jun.w@example.jp"},
}};

constexpr std::array<const char*, 12> kSampleSubjects{{
    "Lunch on Thursday?",
    "Your statement is ready",
    "Appointment reminder: Tuesday 10:40",
    "Photos from the weekend",
    "Your bill for November",
    "Christmas bazaar volunteers needed",
    "Re: the book club list",
    "Your parcel is out for delivery",
    "(no subject)",
    "Merci pour le dîner !",
    "20% off winter bulbs this week only",
    "Flight details for January",
}};

}  // namespace

Json sampleMailbox(Time now, int accounts, int perAccount, bool failingLast) {
  const std::array<std::pair<const char*, const char*>, 3> hosts{
      {{"imap.gmail.test", "Gmail"}, {"outlook.office365.test", "Outlook / Hotmail / Microsoft 365"},
       {"mail.lee.test", "Other (IMAP)"}}};
  const std::array<const char*, 3> addresses{"pat.lee@gmail.com", "pat.lee@outlook.com", "pat@lee.example.org"};
  Json accountList = Json::array();
  std::vector<EmailItem> items;
  for (int a = 0; a < accounts; ++a) {
    EmailAccount account;
    account.id = QStringLiteral("acct-%1").arg(a + 1);
    // Addresses and hosts repeat from the fourth account on; the ids stay distinct.
    account.address = QString::fromLatin1(addresses[static_cast<std::size_t>(a % 3)]);
    account.username = account.address;
    account.host = QString::fromLatin1(hosts[static_cast<std::size_t>(a % 3)].first);
    account.name = QString::fromLatin1(hosts[static_cast<std::size_t>(a % 3)].second);
    account.lastCheck = now;
    // Only the last account gets the error, and it still receives its messages.
    if (failingLast && a == accounts - 1)
      account.lastError = QStringLiteral("Sign-in failed. Use an app password (not your normal password).");
    accountList.push_back(account.toJson());
    for (int i = 0; i < perAccount; ++i) {
      // Steps of 5 through 12 entries reach every entry before repeating, as 5 and 12 share no
      // factor. For account 1, message 2, n is 17 and the entry 5: the parish newsletter with its
      // bazaar subject. Equal table sizes keep each sender with its own subject.
      const std::size_t n = static_cast<std::size_t>(i * 5 + a * 7);
      const SampleSender& sender = kSampleSenders[n % kSampleSenders.size()];
      EmailItem m;
      m.accountId = account.id;
      // Lower indexes are newer and get higher uids: with 20 messages they run from 1020 down to
      // 1001.
      m.uid = 1000 + perAccount - i;
      m.from = QString::fromUtf8(sender.name);
      if (m.from.isEmpty()) m.from = QString::fromLatin1(sender.address);
      m.fromAddress = QString::fromLatin1(sender.address);
      m.subject = QString::fromUtf8(kSampleSubjects[n % kSampleSubjects.size()]);
      // About three a day, spread over the waking hours, going back from now.
      m.date = now - minutes(static_cast<std::int64_t>(i) * 437 + a * 53 + 12);
      // The newest messages are unread, three in the first account, four in the second and so on;
      // an account with fewer messages than that is wholly unread.
      m.read = i >= 3 + a;
      m.messageId = QStringLiteral("<m%1.%2@example.org>").arg(a).arg(i);
      items.push_back(m);
    }
  }
  // Newest first, as the service keeps them.
  std::stable_sort(items.begin(), items.end(), [](const EmailItem& x, const EmailItem& y) { return x.date > y.date; });
  Json messages = Json::array();
  for (const EmailItem& m : items) messages.push_back(m.toJson());
  Json document = Json::object();
  document["accounts"] = std::move(accountList);
  document["messages"] = std::move(messages);
  document["every"] = 30;
  document["hidden"] = Json::array();
  return document;
}

}  // namespace mp::test
