// What the phone cards, sections, page and viewer show, without widgets.
#include "core/phone/phone_hub.h"
#include "core/settings/settings.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"
#include "support/temp_store.h"
#include "ui/pages/phone/phone_page_snapshot.h"
#include "ui/pages/phone/phone_viewer_snapshot.h"
#include "ui/phone/phone_card_snapshot.h"
#include "ui/phone/phone_sections_snapshot.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

class PhoneSnapshotsTest : public testing::Test {
 protected:
  // Newest last.
  void receive(int n, const QString& app = QStringLiteral("org.chat"), const QString& appName = QStringLiteral("Chat")) {
    for (int i = 0; i < n; ++i) {
      // The counter runs on across calls, so keys and titles stay distinct within a test:
      // receive(1) and then receive(2) give Title 1, Title 2 and Title 3.
      ++_next;
      ASSERT_TRUE(await(hub.receive({{"key", toUtf8(QString::number(_next))},
                                     {"app", toUtf8(app)},
                                     {"appName", toUtf8(appName)},
                                     {"title", toUtf8(QStringLiteral("Title %1").arg(_next))}})));
    }
  }

  FakeTime time{Time::fromLocal(2026, 12, 16, 12, 0)};
  TempStore store;
  PhoneHub hub{store.store, store.store->dir()};
  int _next = 0;
};

TEST(PhoneAppIcon, FirstMatchingSubstringOfTheId) {
  struct Case { const char *app, *icon; };
  // The match is on any part of the id, so a ringtone app gets the camera icon. An id that matches
  // nothing, the empty one included, falls back to phone_android.
  for (const Case& c : {Case{"com.example.ringtones", "videocam"}, Case{"com.oceanwing.battery.cam", "videocam"},
                        Case{"org.thoughtcrime.securesms", "chat_bubble_outline"},
                        Case{"com.google.android.gm", "mail_outline"}, Case{"com.Bank", "phone_android"},
                        Case{"", "phone_android"}}) {
    EXPECT_EQ(phoneAppIcon(QString::fromUtf8(c.app)), c.icon) << c.app;
  }
}

TEST(PhoneCardSnapshotTest, HeadlineHeaderAndLayouts) {
  FakeTime time(Time::fromLocal(2026, 12, 16, 12, 0));
  // phoneCardSnapshot() takes no clock, so the "5 min ago" below rests on FakeTime holding now at
  // 12:00, with the item posted at 11:55.
  PhoneItem item{.app = QStringLiteral("com.ring"), .appName = QStringLiteral("Ring"), .title = QString(),
                 .text = QStringLiteral("Motion at\nthe door"), .posted = time.now() - minutes(5)};
  // Big is asked for, but an item without an image comes out plain, with two body lines instead of
  // the four a big card has. The empty title makes the app's name the headline.
  PhoneCardSnapshot s = phoneCardSnapshot(item, true, true);
  EXPECT_EQ(s.title, "Ring");
  EXPECT_EQ(s.header, "Ring · 5 min ago");
  EXPECT_EQ(s.layout, PhoneCardLayout::plain);
  EXPECT_EQ(s.bodyLines, 2);
  item.appName.clear();
  item.title = QStringLiteral("Front\ndoor");
  s = phoneCardSnapshot(item, false, true);
  EXPECT_EQ(s.header, "5 min ago");
  EXPECT_EQ(s.title, "Front door");  // one line
  // A big card for an app icon is the compact one with the round icon.
  item.image = QStringLiteral("a.jpg");
  // The image kind decides the layout and how large the image is decoded: 96 for an icon, 640 for
  // a big picture.
  item.imageKind = QStringLiteral("icon");
  s = phoneCardSnapshot(item, true, true);
  EXPECT_EQ(s.layout, PhoneCardLayout::icon);
  EXPECT_EQ(s.decodeWidth, 96);
  item.imageKind = QStringLiteral("picture");
  s = phoneCardSnapshot(item, true, true);
  EXPECT_EQ(s.layout, PhoneCardLayout::big);
  EXPECT_EQ(s.decodeWidth, 640);
  EXPECT_EQ(s.bodyLines, 4);
  EXPECT_EQ(phoneCardSnapshot(item, false, true).layout, PhoneCardLayout::thumbnail);
  item.text = QStringLiteral("Your code is 483920");
  // codesText joins the raw title and text, so the line break that the shown title turns into a
  // space is still there.
  EXPECT_EQ(phoneCardSnapshot(item, false, true).codesText, "Front\ndoor\nYour code is 483920");
}

TEST_F(PhoneSnapshotsTest, TodayShowsTwelveOfThirteenInOneToFourColumns) {
  EXPECT_TRUE(phoneTodayCards(nullptr).isEmpty());
  EXPECT_TRUE(phoneTodayCards(&hub).isEmpty());
  // Thirteen is one past the limit, so one item has to be left out; the newest still comes first.
  receive(13);
  const QList<PhoneCardEntry> cards = phoneTodayCards(&hub);
  EXPECT_EQ(cards.size(), 12);
  EXPECT_EQ(cards[0].item->title, "Title 13");
  // The values fit one column per 340 of width, held between 1 and 4: 680 / 340 is 2, 1400 / 340
  // is 4.1 and gives 4, and 3000 would make 8 but stays at 4. A width of 339 still gets its one
  // column.
  for (const auto& [width, columns] : {std::pair{339, 1}, {340, 1}, {680, 2}, {1400, 4}, {3000, 4}})
    EXPECT_EQ(phoneTodayColumns(width), columns) << width;
}

TEST_F(PhoneSnapshotsTest, WidgetShowsItsMaximumAndTheRestAsMore) {
  Settings s;
  EXPECT_TRUE(phoneWidgetSnapshot(s, &hub).cards.isEmpty());
  receive(20);
  // The setting is held between 1 and 8. Twenty items are waiting, so the limit and not the supply
  // decides: 0 still shows one card and 20 shows eight.
  for (const auto& [max, shown] : {std::pair{0, 1}, {20, 8}, {3, 3}}) {
    s.phoneWidgetMax = max;
    EXPECT_EQ(phoneWidgetSnapshot(s, &hub).cards.size(), shown) << max;
  }
  s.phoneWidget = false;
  EXPECT_TRUE(phoneWidgetSnapshot(s, &hub).cards.isEmpty());
}

TEST_F(PhoneSnapshotsTest, WidgetMoreButtonAndOnlyTheFirstPictureBig) {
  receive(5);
  // Items are shared pointers, so writing through items() changes what the hub holds. The newest
  // is at index 0, which puts the pictures on the second and fourth card.
  hub.items()[3]->image = QStringLiteral("p1.jpg");
  hub.items()[3]->imageKind = QStringLiteral("picture");
  hub.items()[1]->image = QStringLiteral("p2.jpg");
  hub.items()[1]->imageKind = QStringLiteral("picture");
  Settings s;
  s.phoneWidgetMax = 3;
  PhoneWidgetSnapshot w = phoneWidgetSnapshot(s, &hub);
  // Five items less the three shown leaves 2. The second card has the first picture, so it is the
  // big one.
  EXPECT_EQ(w.more, "+2 more from your phone");
  EXPECT_FALSE(w.cards[0].big);
  EXPECT_TRUE(w.cards[1].big);
  EXPECT_FALSE(w.cards[2].big);
  s.phoneWidgetMax = 5;
  w = phoneWidgetSnapshot(s, &hub);
  EXPECT_TRUE(w.more.isEmpty());
  // The fourth card is on show now and has a picture, but the second has already taken the big
  // place.
  EXPECT_FALSE(w.cards[3].big);
}

TEST_F(PhoneSnapshotsTest, PageSearchTrimsAndLowerCasesAndChipsCountApps) {
  Settings s;
  PhonePageSnapshot p = phonePageSnapshot(s, nullptr, {}, {});
  EXPECT_FALSE(p.hub);
  EXPECT_EQ(p.emptyTitle, "Your phone's notifications show on your PC");
  p = phonePageSnapshot(s, &hub, {}, {});
  EXPECT_EQ(p.emptyTitle, "Nothing from your phone yet");
  EXPECT_FALSE(p.searchShown);

  receive(1, QStringLiteral("com.ring"), QStringLiteral("Doorbell"));
  hub.items()[0]->title = QStringLiteral("Someone at the front door");
  p = phonePageSnapshot(s, &hub, {}, {});
  EXPECT_TRUE(p.chips.isEmpty());  // one app: no chip row
  receive(2);
  // Trimmed and lower-cased this is "front", which matches the doorbell's title and neither "Title
  // 2" nor "Title 3".
  p = phonePageSnapshot(s, &hub, {}, {.search = QStringLiteral("  FRONT ")});
  ASSERT_EQ(p.count, 1);
  EXPECT_EQ(p.cards[0].item->appName, "Doorbell");
  p = phonePageSnapshot(s, &hub, {}, {});
  ASSERT_EQ(p.chips.size(), 3);
  EXPECT_EQ(p.chips[0].label, "All 3");
  EXPECT_TRUE(p.chips[0].selected);
  EXPECT_EQ(p.chips[1].label, "Chat 2");  // the newest item's app first
  EXPECT_EQ(p.chips[2].label, "Doorbell 1");
  // The filter goes by the app's name, not its id. The chips still cover the whole list, which is
  // why the selected one is at index 2.
  p = phonePageSnapshot(s, &hub, {}, {.app = QStringLiteral("Doorbell")});
  EXPECT_EQ(p.count, 1);
  EXPECT_TRUE(p.chips[2].selected);
  p = phonePageSnapshot(s, &hub, {}, {.search = QStringLiteral("nothing like it")});
  EXPECT_EQ(p.emptyTitle, "No matches");

  // Everything older than the keep-hours: the search shows, no chips, the count reads 0.
  time.advance(hours(25));
  // The items are still in the hub, so the page doesn't fall back to "Nothing from your phone
  // yet"; they are just too old to count.
  p = phonePageSnapshot(s, &hub, {}, {});
  EXPECT_TRUE(p.searchShown);
  EXPECT_TRUE(p.chips.isEmpty());
  EXPECT_EQ(p.count, 0);
  EXPECT_EQ(p.emptyTitle, "No matches");
}

TEST_F(PhoneSnapshotsTest, BannerOrderAndClearWording) {
  Settings s;
  // Three reasons for a banner hold at once, and the test removes them one by one to show which
  // wins: phone off, then signed out, then the feed's error, then no banner.
  const PhoneLinkFacts failing{.cloud = true, .error = QStringLiteral("The phone feed is unreachable."),
                               .sync = true, .signedIn = false};
  s.phoneEnabled = false;
  EXPECT_EQ(phonePageSnapshot(s, &hub, failing, {}).banner->button, "Turn on");
  s.phoneEnabled = true;
  const PhonePageSnapshot signIn = phonePageSnapshot(s, &hub, failing, {});
  EXPECT_EQ(signIn.banner->action, PhoneBanner::Action::signIn);
  EXPECT_EQ(signIn.clearLabel, "Clear all (here and on the phone)");
  PhoneLinkFacts signedIn = failing;
  signedIn.signedIn = true;
  const PhonePageSnapshot error = phonePageSnapshot(s, &hub, signedIn, {});
  EXPECT_TRUE(error.banner->error);
  EXPECT_EQ(error.banner->text, "The phone feed is unreachable.");
  signedIn.error.reset();
  EXPECT_FALSE(phonePageSnapshot(s, &hub, signedIn, {}).banner);
  // The clear button's wording follows this setting, which is on by default, so the label checked
  // earlier mentions the phone.
  s.phoneClearOnPhone = false;
  EXPECT_EQ(phonePageSnapshot(s, &hub, signedIn, {}).clearLabel, "Clear all");
}

TEST(PhonePageGrid, ColumnsAndSlots) {
  EXPECT_EQ(phonePageColumns(1000, true), 3);
  // A slot includes the gap of 12 after its card: 1000 less two margins of 20 is 960, plus 12 is
  // 972, and a third of that is 324.
  EXPECT_DOUBLE_EQ(phonePageSlot(1000, phonePageMargin(1000), 3), 324);
  EXPECT_EQ(phonePageColumns(300, true), 1);
  EXPECT_DOUBLE_EQ(phonePageSlot(300, phonePageMargin(300), 1), 300 - 32 + 12);
  EXPECT_EQ(phonePageColumns(5000, true), 6);
  EXPECT_EQ(phonePageColumns(1000, false), 1);
  EXPECT_EQ(phonePageMargin(599), 16);
  EXPECT_EQ(phonePageMargin(600), 20);
}

TEST(PhoneViewerPagesTest, GoAndClear) {
  auto item = [](const char* title) { return std::make_shared<PhoneItem>(PhoneItem{.title = QString::fromUtf8(title)}); };
  PhoneViewerPages pages{{item("a"), item("b"), item("c")}, 2};
  EXPECT_FALSE(pages.go(+1));  // the last: nothing older
  EXPECT_EQ(pages.index, 2);
  // Clearing the last of three shows the new last one.
  EXPECT_TRUE(pages.removeShown());
  // Index 2 no longer exists with two items left, so the index moves back to 1.
  EXPECT_EQ(pages.index, 1);
  EXPECT_EQ(pages.shown()->title, "b");
  EXPECT_TRUE(pages.go(-1));
  EXPECT_EQ(pages.shown()->title, "a");
  PhoneViewerPages only{{item("x")}, 0};
  EXPECT_FALSE(only.removeShown());  // the viewer closes
}

TEST(PhoneViewerSnapshotTest, PositionButtonsMetaAndCopy) {
  FakeTime time(Time::fromLocal(2026, 12, 15, 15, 5, 9));
  // The empty title makes "Ring" the headline, both on show and as the first line of the copied
  // text.
  auto item = std::make_shared<PhoneItem>(PhoneItem{.appName = QStringLiteral("Ring"),
                                                    .title = QString(),
                                                    .text = QStringLiteral("Motion"),
                                                    .device = QStringLiteral("Pixel 8"),
                                                    .posted = time.now()});
  const PhoneViewerPages pages{{item, item}, 0};
  Settings s;
  PhoneViewerSnapshot v = phoneViewerSnapshot(pages, &s, true);
  EXPECT_EQ(v.position, "1 of 2");
  EXPECT_FALSE(v.newer);
  EXPECT_TRUE(v.older);
  EXPECT_EQ(v.meta, "Ring · Pixel 8 · Tue 15 Dec, 3:05:09 PM");
  EXPECT_EQ(v.title, "Ring");
  EXPECT_EQ(v.copyText, "Ring\nMotion");
  EXPECT_EQ(v.clearTip, "Clear (here and on the phone)  Del");
  s.phoneClearOnPhone = false;
  EXPECT_EQ(phoneViewerSnapshot(pages, &s, true).clearTip, "Clear  Del");
  // Null settings read like the default, which clears on the phone as well.
  EXPECT_EQ(phoneViewerSnapshot(pages, nullptr, true).clearTip, "Clear (here and on the phone)  Del");
  EXPECT_EQ(phoneViewerLayout(899, true), PhoneViewerLayout::stacked);
  EXPECT_EQ(phoneViewerLayout(900, true), PhoneViewerLayout::side);
  EXPECT_EQ(phoneViewerLayout(900, false), PhoneViewerLayout::textOnly);
}

}  // namespace
}  // namespace mp::test
