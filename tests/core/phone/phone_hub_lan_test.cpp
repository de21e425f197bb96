// The local-network receiver's view of a real phone hub.
#include "core/phone/phone_hub_lan.h"

#include "core/phone/phone_hub.h"
#include "core/phone/phone_tokens.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"
#include "support/temp_store.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

class PhoneHubLanTest : public testing::Test {
 protected:
  // The clock stands at 9:00, an hour after the phone's pairing time, so a test can tell the
  // pairing moment from the present one.
  test::FakeTime time{Time::fromLocal(2026, 12, 16, 9, 0)};
  test::TempStore store;
  PhoneHub hub{store.store, store.store->dir()};
  PhoneHubLan lan{hub};
  // The phone carries the digest of "secret", not the token itself, so a lookup must hash the
  // token first and compare digests.
  const NewPairedPhone pixel{.id = _randomToken(8), .name = QStringLiteral("Pixel"), .tokenHash = _hash("secret"),
                             .paired = Time::fromLocal(2026, 12, 16, 8, 0)};
};

TEST_F(PhoneHubLanTest, APairedPhoneIsKeptAndFoundByItsTokenDigest) {
  lan.addPairedPhone(pixel);
  ASSERT_EQ(hub.phones().size(), 1);
  EXPECT_EQ(hub.phones()[0].name, "Pixel");
  // A newly added phone counts as seen when it was paired, here 8:00, although the clock already
  // says 9:00.
  EXPECT_EQ(hub.phones()[0].lastSeen, pixel.paired);
  EXPECT_EQ(lan.phoneWithTokenHash(_hash("secret")), std::optional<QString>(pixel.id));
  EXPECT_EQ(lan.phoneWithTokenHash(_hash("other")), std::nullopt);

  PhoneHub reloaded(store.store, store.store->dir());
  // The second hub gets its phones from the store, so the first hub's change has to be flushed
  // before load() reads it.
  store.flush();
  test::await(reloaded.load());
  ASSERT_EQ(reloaded.phones().size(), 1);
  EXPECT_EQ(reloaded.phones()[0].tokenHash, _hash("secret"));
}

TEST_F(PhoneHubLanTest, NotificationsOfAPairedPhoneReachTheHubAndCanBeWithdrawn) {
  lan.addPairedPhone(pixel);
  QList<PhoneItemPtr> added;
  hub.onNewItem = [&](const PhoneItemPtr& item) { added.append(item); };

  EXPECT_TRUE(test::await(lan.receive(Json{{"key", "k1"}, {"title", "Dinner?"}, {"text", "At 8"}}, pixel.id)));
  ASSERT_EQ(hub.items().size(), 1);
  EXPECT_EQ(added.size(), 1);
  EXPECT_EQ(hub.items()[0]->title, "Dinner?");
  // The message names no device, so the item takes the name of the phone whose id came with it.
  EXPECT_EQ(hub.items()[0]->device, "Pixel");

  // A phone unpaired while its request was on the way is not heard.
  EXPECT_FALSE(test::await(lan.receive(Json{{"title", "Late"}}, QStringLiteral("gone"))));
  // The refused message leaves the list as it was: still the one item from "k1".
  EXPECT_EQ(hub.items().size(), 1);

  lan.removeByKey(QStringLiteral("k1"));
  EXPECT_TRUE(hub.items().isEmpty());
}

}  // namespace
