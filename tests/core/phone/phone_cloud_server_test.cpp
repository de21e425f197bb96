// The phone feed against the real account server, with the phone's side played
// by a client posting to the server's phone endpoints.
#include "core/phone/phone_cloud.h"

#include "core/net/http_client.h"
#include "core/phone/phone_hub.h"
#include "core/phone/phone_item_actions.h"
#include "core/settings/settings.h"
#include "server_harness.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/fakes/fake_account_link.h"
#include "support/qstring_printer.h"
#include "support/temp_store.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace mp;
using mp::test::FakeAccountLink;
using mp::test::FakeTime;
using mp::test::TempStore;

namespace {

// Longest wait in milliseconds for a condition; qWaitFor returns as soon as the condition holds,
// so only a failing run takes this long.
constexpr int kPatience = 30000;
const char* const kPassword = "correct horse battery";

// A file that cannot be opened reads as empty, which differs from the picture sent and so fails
// the comparison.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Null when the hub holds no such key: the test polls on it for an arrival and checks it after a
// removal.
PhoneItemPtr itemWithKey(const PhoneHub& hub, const QString& key) {
  for (const PhoneItemPtr& item : hub.items())
    if (item->key == key) return item;
  return nullptr;
}

// Over SQLite and over a private PostgreSQL.
class PhoneFeedOnOurServer : public ::testing::TestWithParam<std::string> {};

TEST_P(PhoneFeedOnOurServer, NotificationsRemovalsAndCommandsTravelBetweenPhoneAndComputer) {
  const std::string database = mpt::databaseFor(GetParam());
  // Without a usable database this run is skipped with the reason given, and the run for the other
  // database is not affected.
  if (database.empty()) GTEST_SKIP() << "PostgreSQL: " << mpt::Postgres::shared().reason();
  mpt::TempDir data;
  ASSERT_EQ(mpt::addAccount(data.path(), database, "ann@example.org", "Ann", kPassword), 0);
  mpt::ServerProcess server(data.path(), database);
  const mpt::Client web(server.port());
  // Two sign-ins to one account: the desk token goes to the feed under test, the phone token to
  // the posts that play the phone.
  const std::string deskToken = web.signIn("ann@example.org", kPassword, "Desk");
  const std::string phoneToken = web.signIn("ann@example.org", kPassword, "Pixel");
  ASSERT_FALSE(deskToken.empty());
  ASSERT_FALSE(phoneToken.empty());
  auto phonePosts = [&](const std::string& path, const mpt::Json& body) {
    EXPECT_EQ(web.post(path, body, phoneToken).status, 200) << path;
  };

  // The feed's own sleeps follow this clock and end only when the test advances it. Sockets, qWait
  // and qWaitFor run in real time.
  FakeTime ft;
  TempStore store;
  PhoneHub hub(store.store, store.store->dir());
  QStringList added, removed;
  hub.onNewItem = [&](const PhoneItemPtr& item) { added.append(item->key); };
  hub.onItemRemoved = [&](const PhoneItemPtr& item) { removed.append(item->key); };
  FakeAccountLink account(QStringLiteral("http://127.0.0.1:%1").arg(server.port()), QString::fromStdString(deskToken));
  HttpClient client;
  PhoneCloud cloud(hub, account, client, [] { return true; });

  // Shown on the phone before this computer looked: listed quietly.
  phonePosts("/phone/notify", {{"key", "a"}, {"app", "chat"}, {"appName", "Chat"}, {"title", "Lunch?"}});
  cloud.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return itemWithKey(hub, "a") != nullptr; }, kPatience));
  EXPECT_TRUE(cloud.connected());
  EXPECT_TRUE(added.isEmpty());
  EXPECT_EQ(itemWithKey(hub, "a")->appName, "Chat");

  // The feed now waits on the server; a new notification wakes it.
  QTest::qWait(300);
  const QByteArray jpeg = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000");
  // The picture travels as base64 text inside the JSON body; the file the hub keeps must hold the
  // original bytes again.
  phonePosts("/phone/notify", {{"key", "b"}, {"title", "Photo"}, {"text", "from Ben"}, {"image", jpeg.toBase64().toStdString()}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !added.isEmpty(); }, kPatience));
  EXPECT_EQ(added, QStringList{"b"});
  const PhoneItemPtr photo = itemWithKey(hub, "b");
  ASSERT_TRUE(photo);
  EXPECT_TRUE(photo->hasPicture());
  // The path is kept because the check after the withdrawal needs it: removing the item must also
  // delete its file.
  const QString picture = hub.imageFile(*photo).value_or(QString());
  EXPECT_EQ(fileBytes(picture), jpeg);

  // Withdrawn on the phone.
  phonePosts("/phone/remove", {{"key", "b"}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !removed.isEmpty(); }, kPatience));
  EXPECT_EQ(removed, QStringList{"b"});
  EXPECT_FALSE(itemWithKey(hub, "b"));
  EXPECT_FALSE(QFile::exists(picture));

  // Dismissed here: the phone's command feed hears of it.
  test::await(cloud.dismissOnPhone(QStringLiteral("a")));
  test::await(cloud.dismissAllOnPhone());
  const mpt::Json commands = web.get("/phone/commands?since=0", phoneToken).json();
  ASSERT_TRUE(commands.contains("commands")) << commands.dump();
  ASSERT_EQ(commands["commands"].size(), 2u) << commands.dump();
  EXPECT_EQ(commands["commands"][0]["action"], "dismiss");
  EXPECT_EQ(commands["commands"][0]["key"], "a");
  EXPECT_EQ(commands["commands"][1]["action"], "dismissAll");

  // Signed out: the answer in flight still arrives, then the feed stops asking.
  QTest::qWait(300);
  // The request already waiting was sent with the old token, so c still comes through it and
  // counts as new.
  account.setToken(std::nullopt);
  phonePosts("/phone/notify", {{"key", "c"}, {"title", "Meeting moved"}});
  // Waiting for the connection to drop matters: the feed must have noticed the missing token
  // before d is posted and the token returns, or d could arrive as an ordinary new item and be
  // announced.
  ASSERT_TRUE(QTest::qWaitFor([&] { return itemWithKey(hub, "c") && !cloud.connected(); }, kPatience));
  EXPECT_EQ(added, (QStringList{"b", "c"}));
  // What arrives while signed out comes with the newest state after signing in: quietly.
  phonePosts("/phone/notify", {{"key", "d"}, {"title", "Parcel delivered"}});
  account.setToken(QString::fromStdString(deskToken));
  // Signed out, the feed sleeps for kOffWait before it looks for a token again; moving the clock
  // on by that much wakes it.
  ft.advance(PhoneCloud::kOffWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return itemWithKey(hub, "d") != nullptr; }, kPatience));
  EXPECT_EQ(added, (QStringList{"b", "c"}));
  EXPECT_TRUE(cloud.connected());
  QStringList keys;
  for (const PhoneItemPtr& item : hub.items()) keys.append(item->key);
  // Newest first. a is still held although its dismissal was sent above: the command goes to the
  // phone, and nothing here plays the phone's removal of a.
  EXPECT_EQ(keys, (QStringList{"d", "c", "a"}));

  // The server goes; the feed's request in flight ends before the client does.
  server.terminate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return cloud.error() == PhoneCloud::kUnreachable; }, kPatience));
}

// "Clear all" empties this computer and reaches the phone's command feed only
// while `phoneClearOnPhone` is on.
TEST(PhoneClearAllOnOurServer, ReachesThePhoneOnlyWhenClearingOnThePhone) {
  mpt::TempDir data;
  const std::string database = mpt::databaseFor("sqlite");
  ASSERT_EQ(mpt::addAccount(data.path(), database, "ann@example.org", "Ann", kPassword), 0);
  mpt::ServerProcess server(data.path(), database);
  const mpt::Client web(server.port());
  const std::string deskToken = web.signIn("ann@example.org", kPassword, "Desk");
  const std::string phoneToken = web.signIn("ann@example.org", kPassword, "Pixel");
  FakeTime ft;
  TempStore store;
  PhoneHub hub(store.store, store.store->dir());
  FakeAccountLink account(QStringLiteral("http://127.0.0.1:%1").arg(server.port()), QString::fromStdString(deskToken));
  HttpClient client;
  // start() is not called in this test: sending a command does not need the feed to run.
  PhoneCloud cloud(hub, account, client, [] { return true; });
  // Reads the whole list from the start each time, so a command sent by the first clear would
  // still be counted at the end.
  auto commands = [&] { return web.get("/phone/commands?since=0", phoneToken).json()["commands"]; };

  ASSERT_TRUE(test::await(hub.receive({{"key", "a"}, {"title", "Lunch?"}})));
  Settings settings;
  settings.phoneClearOnPhone = false;
  clearPhoneItems(hub, &cloud, &settings);
  EXPECT_TRUE(hub.items().isEmpty());

  ASSERT_TRUE(test::await(hub.receive({{"key", "b"}, {"title", "Parcel"}})));
  settings.phoneClearOnPhone = true;
  clearPhoneItems(hub, &cloud, &settings);
  EXPECT_TRUE(hub.items().isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return commands().size() >= 1; }, kPatience));
  // Time for a second command to turn up. Exactly one afterwards shows that the clear with the
  // setting off sent nothing.
  QTest::qWait(300);
  const mpt::Json sent = commands();
  ASSERT_EQ(sent.size(), 1u) << sent.dump();
  EXPECT_EQ(sent[0]["action"], "dismissAll");
}

// The parameter doubles as the test name's suffix, where gtest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Databases, PhoneFeedOnOurServer, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
