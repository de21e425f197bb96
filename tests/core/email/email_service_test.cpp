/*
 * Exercises the email service through what it stores, schedules and reports. Most tests change the
 * service, then look at its lists, at the saved JSON document, at the secrets or at virtual time
 * moved by hand. Reopening the service stands for a restart, so what is still there afterwards
 * must have come from the store or the secrets. The rest check plain functions and tables: web
 * links, service names, presets and error sentences.
 */
#include "core/email/email_service.h"
#include "core/email/email_web_link.h"

#include "core/email/email_preset.h"
#include "support/email_fixture.h"

#include <gtest/gtest.h>

using namespace mp;
using mp::test::await;

namespace {

class EmailServiceTest : public test::EmailFixture {
 protected:
  EmailItemPtr item(const QString& accountId, std::int64_t uid, Time date, bool read = true) {
    auto m = std::make_shared<EmailItem>();
    m->accountId = accountId;
    m->uid = uid;
    m->from = QStringLiteral("Ann");
    m->subject = QStringLiteral("Hello");
    m->date = date;
    m->read = read;
    return m;
  }
  // Replaces the stored document and reopens the service, since a running service would not show
  // what loading makes of it. The flush must come before the reopen so that the new document is
  // the one loaded.
  void storeDocument(const Json& document) {
    store.store->write(EmailService::kStoreKey, document);
    store.flush();
    reopen();
  }
  Json saved() { return store.flushAndRead(EmailService::kStoreKey); }
  QStringList keys(const QList<EmailItemPtr>& items) const {
    QStringList out;
    for (const auto& m : items) out.append(m->key());
    return out;
  }
};

TEST_F(EmailServiceTest, AccountJsonRoundTripsAndDefaults) {
  EmailAccount a = account("x");
  a.port = 1993;
  a.enabled = false;
  a.lastCheck = Time::fromMs(1234);
  a.lastError = QStringLiteral("Boom");
  const Json j = a.toJson();
  // Comparing the whole text fixes the names, the order and the form of the fields, which a
  // comparison of parsed values would not do for the order.
  EXPECT_EQ(dumpCompact(j),
            R"({"id":"x","name":"x","address":"x@example.test","host":"imap.example.test","port":1993,)"
            R"("username":"x@example.test","enabled":false,"lastCheck":1234,"lastError":"Boom"})");
  const EmailAccount back = EmailAccount::fromJson(j);
  EXPECT_EQ(back.toJson(), j);

  // With only an address given, the user name is taken from it, the port becomes 993 and a new id
  // is made. The 36 characters are the length of a UUID written with hyphens.
  const EmailAccount sparse = EmailAccount::fromJson(Json::parse(R"({"address":"me@x.y"})"));
  EXPECT_EQ(sparse.id.size(), 36);
  EXPECT_EQ(sparse.name, "Email");
  EXPECT_EQ(sparse.port, 993);
  EXPECT_EQ(sparse.username, "me@x.y");
  EXPECT_TRUE(sparse.enabled);
  EXPECT_FALSE(sparse.lastCheck);
  EXPECT_FALSE(sparse.lastError);
  EXPECT_EQ(a.secretKey(), "mail:x");
}

TEST_F(EmailServiceTest, ItemJsonKeysAndTolerance) {
  EmailItem m = *item("x", 57, Time::fromMs(99), false);
  EXPECT_EQ(m.key(), "x:57");
  EXPECT_EQ(dumpCompact(m.toJson()), R"({"a":"x","u":57,"f":"Ann","fa":"","s":"Hello","d":99,"r":false})");
  m.messageId = "<id@x>";
  EXPECT_EQ(m.toJson()["m"], "<id@x>");

  const EmailItem bare = EmailItem::fromJson(Json::parse(R"({"a":"x","u":3})"));
  // A missing read flag counts as read, so an incomplete entry does not turn up as unread mail.
  EXPECT_TRUE(bare.read);
  EXPECT_EQ(bare.date, Time::epoch());
  EXPECT_EQ(bare.subject, "");
  // The account and the UID form the key, so neither has a default, and a UID given as text is
  // refused rather than converted.
  EXPECT_THROW(EmailItem::fromJson(Json::parse(R"({"u":3})")), JsonFormatError);
  EXPECT_THROW(EmailItem::fromJson(Json::parse(R"({"a":"x"})")), JsonFormatError);
  EXPECT_THROW(EmailItem::fromJson(Json::parse(R"({"a":"x","u":"3"})")), JsonFormatError);
}

TEST_F(EmailServiceTest, LoadSkipsWhatDoesNotFit) {
  storeDocument(Json::parse(R"({
    "accounts": [{"id":"a","host":"h"}, 5, {"id":"b","port":"x"}, {"id":"c"}],
    "messages": [{"a":"a","u":1,"d":300}, {"a":"a"}, "x", {"a":"a","u":2,"d":200,"r":false}, {"a":"a","u":3,"d":100}],
    "every": "often",
    "hidden": ["a:3", 7]
  })"));
  // The number 5 is no account and "b" has a text for a port, so both are dropped. "c" has no host
  // and still loads, because a missing field gets a default while a wrong type does not.
  ASSERT_EQ(service->accounts().size(), 2);
  EXPECT_EQ(service->accounts()[0].id, "a");
  EXPECT_EQ(service->accounts()[1].id, "c");
  // Two of the five entries cannot be read, and a:3 can but is in the hidden list, which leaves
  // a:1 and a:2.
  EXPECT_EQ(keys(service->messages()), (QStringList{"a:1", "a:2"}));
  EXPECT_EQ(service->every(), 30);
  // The number 7 is kept as the text "7", unlike the unreadable accounts and messages, which are
  // skipped.
  EXPECT_EQ(service->hidden(), (QStringList{"a:3", "7"}));
  EXPECT_EQ(keys(service->unread()), QStringList{"a:2"});
  EXPECT_EQ(notified, 0);

  // A document or a section of the wrong shape loads as empty. The check after the loop sees the
  // last document, whose valid interval of 12 survives the broken sections around it.
  for (const char* document : {"[]", "5", R"({"accounts":{},"messages":7,"hidden":"x","every":12})"}) {
    storeDocument(Json::parse(document));
    EXPECT_TRUE(service->accounts().isEmpty());
    EXPECT_TRUE(service->messages().isEmpty());
  }
  EXPECT_EQ(service->every(), 12);
}

TEST_F(EmailServiceTest, SaveKeepsTheNewest300AndTheLatest2000HiddenAcrossRestarts) {
  Json messages = Json::array();
  // The date falls as the UID rises, so UID 0 is the newest and UIDs 300 to 349 are the ones a
  // save leaves out.
  for (int i = 0; i < 350; ++i) messages.push_back(item("a", i, Time::fromMs(100000 - i))->toJson());
  Json hidden = Json::array();
  for (int i = 0; i < 2000; ++i) hidden.push_back("h:" + std::to_string(i));
  storeDocument(Json{{"accounts", Json::array({account("a").toJson()})}, {"messages", messages}, {"hidden", hidden}});
  // Loading does not trim: all 350 are listed, and the limit of 300 shows only in the saved
  // document.
  ASSERT_EQ(service->messages().size(), 350);

  auto extra = item("a", 5000, Time::fromMs(1));
  // The extra message was never listed, yet hiding it records its key. That makes 2001 keys, so
  // h:0 goes and h:1 becomes the first.
  service->hide(extra);  // one more hidden key pushes the oldest out of the file
  const Json document = saved();
  EXPECT_EQ(document["messages"].size(), 300u);
  EXPECT_EQ(document["messages"][0]["u"], 0);
  EXPECT_EQ(document["hidden"].size(), 2000u);
  EXPECT_EQ(document["hidden"].front(), "h:1");
  EXPECT_EQ(document["hidden"].back(), "a:5000");
  EXPECT_EQ(document["every"], 30);

  reopen();
  EXPECT_EQ(service->messages().size(), 300);
  EXPECT_EQ(service->hidden().size(), 2000);
  EXPECT_FALSE(service->hidden().contains("h:0"));
  EXPECT_TRUE(service->hidden().contains("h:1"));
}

TEST_F(EmailServiceTest, TimersFollowAccountsAndInterval) {
  int checks = 0;
  // A check of an account without a password fails at once and is counted by its notification pair.
  QObject::connect(service.get(), &EmailService::changed, service.get(), [&] {
    if (service->checking()) ++checks;
  });
  service->start();
  EXPECT_EQ(ft.pendingTimers(), 0u);  // no accounts

  await(service->upsert(account("a")));
  struct Case {
    int every;
    int firstMinutes;  // -1: no timer at all
  };
  // The interval is held between 5 and 720 minutes: 1 becomes 5 and 1000 becomes 720. Zero and
  // negative values turn the timer off instead of being raised to 5.
  for (const Case c : {Case{1, 5}, Case{1000, 720}, Case{30, 30}, Case{0, -1}, Case{-3, -1}}) {
    SCOPED_TRACE(c.every);
    // Thirteen hours is more than the longest interval of 720 minutes, so nothing from the
    // previous case is still due shortly.
    ft.advance(hours(13));  // let what runs end
    service->setInterval(c.every);
    checks = 0;
    if (c.firstMinutes < 0) {
      ft.advance(seconds(1));  // the store's write
      EXPECT_EQ(ft.pendingTimers(), 0u);
      continue;
    }
    ft.advance(seconds(45));
    EXPECT_EQ(checks, 1);  // the first check after a start
    // Time is counted from setInterval. With 5 minutes, 45 s plus 254 s reaches 4:59 and there is
    // still one check; one more second brings the second.
    ft.advance(minutes(c.firstMinutes) - seconds(46));
    EXPECT_EQ(checks, 1);
    ft.advance(seconds(1));
    EXPECT_EQ(checks, 2);
  }
}

TEST_F(EmailServiceTest, EveryStartAddsOneFirstCheck) {
  int checks = 0;
  QObject::connect(service.get(), &EmailService::changed, service.get(), [&] {
    if (service->checking()) ++checks;
  });
  await(service->upsert(account("a")));
  ft.advance(seconds(10));
  // The upsert at 0 s has already set a first check for 45 s. This start sets another for 55 s and
  // does not cancel the earlier one, so the counts are 1 at 45 s and 2 at 55 s.
  service->start();
  ft.advance(seconds(35));
  EXPECT_EQ(checks, 1);
  ft.advance(seconds(10));
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(service->accounts()[0].lastError, "Exception: No app password saved for a@example.test.");
}

TEST_F(EmailServiceTest, PasswordsLiveInTheSecrets) {
  EmailAccount a = account("a");
  await(service->upsert(a, QStringLiteral("pw-1")));
  EXPECT_EQ(secrets->get("mail:a"), QString("pw-1"));
  EXPECT_EQ(notified, 1);
  a.name = "Renamed";
  await(service->upsert(a, QString()));  // an empty password keeps the stored one
  await(service->upsert(a));
  EXPECT_EQ(secrets->get("mail:a"), QString("pw-1"));
  ASSERT_EQ(service->accounts().size(), 1);
  EXPECT_EQ(service->accounts()[0].name, "Renamed");
  // The whole document is searched as text, so the password would be found under any key.
  EXPECT_EQ(saved().dump().find("pw-1"), std::string::npos);

  reopen();
  EXPECT_EQ(secrets->get("mail:a"), QString("pw-1"));
  service->unhide(item("a", 1, Time::fromMs(5)));
  // No account "b" exists, but its message is listed all the same. It shows below that removing
  // "a" takes only the messages of "a".
  service->unhide(item("b", 1, Time::fromMs(6)));
  await(service->remove(a));
  EXPECT_FALSE(secrets->has("mail:a"));
  EXPECT_TRUE(service->accounts().isEmpty());
  EXPECT_EQ(keys(service->messages()), QStringList{"b:1"});
  // The reopen proves that the removal reached the stored secrets and not just the copy in memory.
  reopen();
  EXPECT_FALSE(secrets->has("mail:a"));
}

TEST_F(EmailServiceTest, HideAndUnhideWithoutDuplicates) {
  auto a = item("a", 1, Time::fromMs(100));
  auto b = item("a", 2, Time::fromMs(200));
  service->unhide(a);
  service->unhide(b);
  service->unhide(a);  // still listed: no second copy
  // The newer message comes first although it was added second: the list is ordered by date, not
  // by insertion.
  EXPECT_EQ(keys(service->messages()), (QStringList{"a:2", "a:1"}));
  service->hide(b);
  EXPECT_EQ(keys(service->messages()), QStringList{"a:1"});
  EXPECT_EQ(service->hidden(), QStringList{"a:2"});
  service->unhide(b);
  EXPECT_EQ(keys(service->messages()), (QStringList{"a:2", "a:1"}));
  EXPECT_TRUE(service->hidden().isEmpty());
  // Five calls give five notifications, including the repeated unhide that added nothing.
  EXPECT_EQ(notified, 5);
}

TEST_F(EmailServiceTest, WebLinks) {
  struct Case {
    const char* host;
    const char* address;
    const char* messageId;
    std::optional<QString> link;
  };
  // In the Gmail rows the address and the message id are percent-encoded, so + becomes %2B and @
  // becomes %40, and the id loses its angle brackets. Without an id the link opens the inbox. The
  // two Outlook rows share a host, so the address decides between the personal and the business
  // site, whatever its letter case.
  const Case cases[] = {
      {"imap.gmail.com", "me+x@gmail.com", "<abc@mail.gmail.com>",
       "https://mail.google.com/mail/u/me%2Bx%40gmail.com/#search/rfc822msgid%3Aabc%40mail.gmail.com"},
      {"imap.googlemail.com", "me@gmail.com", "", "https://mail.google.com/mail/u/me%40gmail.com/#inbox"},
      {"outlook.office365.com", "Me@Hotmail.com", "", "https://outlook.live.com/mail/0/inbox"},
      {"outlook.office365.com", "me@firm.example", "", "https://outlook.office.com/mail/inbox"},
      {"imap.mail.me.com", "me@icloud.com", "", "https://www.icloud.com/mail"},
      {"imap.mail.yahoo.com", "me@yahoo.com", "", "https://mail.yahoo.com/"},
      {"mail.example.org", "me@example.org", "<x>", std::nullopt},
      // "me.com" names Apple's mail only as whole labels.
      {"imap.awesome.com", "me@awesome.com", "", std::nullopt},
      {"me.community.example", "me@community.example", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EmailAccount a = account("a", c.host);
    a.address = c.address;
    // The id is the same in each row, so this replaces the account and the link is made from the
    // current row's host and address.
    await(service->upsert(a));
    auto m = item("a", 1, Time::fromMs(1));
    m->messageId = c.messageId;
    EXPECT_EQ(service->webLink(*m), c.link);
  }
  EXPECT_EQ(service->webLink(*item("gone", 1, Time::fromMs(1))), std::nullopt);
}

TEST(EmailServiceName, ByHost) {
  // The host is matched without regard to letter case. "me.com" counts alone or after a dot, but
  // not as the end of "awesome.com"; an unknown or empty host gets the general wording.
  const std::pair<const char*, const char*> cases[] = {
      {"imap.gmail.com", "Gmail"},           {"outlook.office365.com", "Outlook"},
      {"IMAP-MAIL.OUTLOOK.COM", "Outlook"},  {"imap.hotmail.example", "Outlook"},
      {"imap.mail.me.com", "iCloud Mail"},   {"mail.icloud.com", "iCloud Mail"},
      {"me.com", "iCloud Mail"},             {"imap.awesome.com", "your email"},
      {"imap.mail.yahoo.com", "Yahoo Mail"}, {"", "your email"},
  };
  for (const auto& [host, name] : cases) EXPECT_EQ(emailServiceName(QString::fromLatin1(host)), QLatin1String(name)) << host;
}

TEST_F(EmailServiceTest, PresetsInOrder) {
  QStringList ids;
  for (const auto& p : emailPresets()) {
    ids.append(p.id);
    EXPECT_EQ(p.port, 993);
    // Only the custom preset leaves the host open for the user to fill in.
    EXPECT_EQ(p.host.isEmpty(), p.id == "custom");
  }
  EXPECT_EQ(ids, (QStringList{"gmail", "outlook", "icloud", "yahoo", "custom"}));
}

TEST_F(EmailServiceTest, FailedSecretsWritePassesOn) {
  // A secrets file that cannot be replaced: its folder is gone.
  QTemporaryDir gone;
  auto lost = await(Secrets::open(gone.path() + "/nowhere/deeper",
                                  std::make_shared<SecretboxProtector>([](bool) { return std::optional<QByteArray>(SecretboxProtector::newKey()); })));
  EmailService broken(store.store, lost);
  // A failed write of the secrets must reach the caller as an exception, or a password would seem
  // saved when it is not. Removal is held to the same rule.
  EXPECT_ANY_THROW(await(broken.upsert(account("a"), QStringLiteral("pw"))));
  EXPECT_ANY_THROW(await(broken.remove(account("a"))));
}

TEST_F(EmailServiceTest, FriendlySentences) {
  const QString longText(161, QLatin1Char('x'));
  struct Case {
    QString text;
    bool network;
    QString expected;
  };
  const QString signIn = "Sign-in failed. Use an app password (not your normal password).";
  const QString reach = "Could not reach the mail server. Check the server name and your connection.";
  // "Invalid" alone does not mean a failed sign-in: "Invalid credentials" gets the sign-in
  // sentence, "Invalid messageset" stays as it is. "timed out" gives the connection sentence even
  // without the network flag. Other text is cut after 160 characters, so 161 become 160 and an
  // ellipsis, while exactly 160 stay whole.
  const Case cases[] = {
      {"LOGIN failed: [AUTHENTICATIONFAILED] Authentication failed.", false, signIn},
      {"NO Invalid credentials (Failure)", false, signIn},
      {"Please AUTHENTICATE first", false, signIn},
      {"Could not connect to the mail server: Connection refused", true, reach},
      {"The mail server timed out before its greeting.", true, reach},
      {"something timed out", false, reach},
      {"FETCH failed: Invalid messageset", false, "FETCH failed: Invalid messageset"},
      {longText, false, QString(160, QLatin1Char('x')) + "…"},
      {QString(160, QLatin1Char('y')), false, QString(160, QLatin1Char('y'))},
  };
  for (const Case& c : cases) EXPECT_EQ(EmailService::_friendlyText(c.text, c.network), c.expected) << c.text.toStdString();
}

}  // namespace
