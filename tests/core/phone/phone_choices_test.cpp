// The per-app choices, the to-dos made from notifications and the one-line
// summaries the phone dialogs and settings show.
#include "core/phone/phone_choices.h"

#include "core/phone/phone_hub.h"
#include "core/records/reminder.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/qstring_printer.h"
#include "support/state_fixture.h"
#include "support/temp_store.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Members are built in the order they stand, so `store` exists before `hub` takes its folder. The
// constructor body runs last and loads the state.
class PhoneChoicesTest : public testing::Test {
 protected:
  PhoneChoicesTest() { f.load(); }
  AppState& state() { return *f.state; }
  // Returns only once the hub has dealt with the item, so successive calls settle which one is
  // newest. A failed ASSERT here ends this helper alone; the calling test runs on.
  void receive(const char* key, const char* app, const char* appName, const char* title = "t") {
    ASSERT_TRUE(await(hub.receive({{"key", key}, {"app", app}, {"appName", appName}, {"title", title}})));
  }

  StateFixture f;
  TempStore store;
  PhoneHub hub{store.store, store.store->dir()};
};

TEST_F(PhoneChoicesTest, AppsSeenAreNamedByTheFirstItemHeldThenTheQuietListSortedByName) {
  receive("1", "org.chat", "zulu chat");
  receive("2", "org.chat", "Chat (old)");  // newest first: this one names it
  receive("3", "", "No id");
  // An empty app name falls back to the app id, while the empty app id above yields no row at all.
  receive("4", "com.bank", "");
  Settings s;
  s.phoneQuietApps = {QStringLiteral("com.oceanwing.battery.cam"), QStringLiteral("org.chat"),
                      QStringLiteral("net.quiet")};
  const PhoneApps apps = phoneAppsSeen(s, &hub);
  // Sorted by the name shown, not by id or arrival: com.bank came last and has the lowest id, yet
  // Chat stands before it. org.chat is both held and quiet and appears once.
  const PhoneApps expected{{"org.chat", "Chat (old)"},
                           {"com.bank", "com.bank"},
                           {"com.oceanwing.battery.cam", "eufy Security"},
                           {"net.quiet", "net.quiet"}};
  EXPECT_EQ(apps, expected);
  // Without a hub only the quiet list counts.
  EXPECT_EQ(phoneAppsSeen(s, nullptr).size(), 3u);
}

TEST_F(PhoneChoicesTest, SetPhoneModeReplacesInPlaceOrAppendsAndTellsListeners) {
  setPhoneMode(state(), QStringLiteral("a"), QStringLiteral("todo"));
  setPhoneMode(state(), QStringLiteral("b"), QStringLiteral("hide"));
  const int before = f.notifications;
  setPhoneMode(state(), QStringLiteral("a"), QStringLiteral("alert"));
  EXPECT_GT(f.notifications, before);
  // The second choice for a rewrites its entry where it stands: a stays ahead of b, with no second
  // a at the end.
  const TextMap expected{{"a", "alert"}, {"b", "hide"}};
  EXPECT_EQ(state().settings().phoneAppMode, expected);
  EXPECT_EQ(state().settings().phoneModeOf(QStringLiteral("b")), "hide");
}

TEST_F(PhoneChoicesTest, ToDoTitlesAndMeta) {
  struct Case {
    const char *appName, *title, *text, *expectTitle;
    bool appMeta;
  };
  // An empty title is replaced by the app name, not by the text, which gives Doorbell: Doorbell.
  // Without an app name the title stands alone, with no prefix.
  for (const Case& c : {Case{"Doorbell", "", "Someone rang", "Doorbell: Doorbell", true},
                        Case{"Doorbell", "Front Door", "", "Doorbell: Front Door", true},
                        Case{"", "Parcel", "At the door", "Parcel", false}}) {
    SCOPED_TRACE(c.expectTitle);
    // The app id is set in all three cases, so the `app` entry in meta depends on the app name: it
    // holds Doorbell, not com.ring, and is absent when the name is empty.
    const PhoneItem item{.app = QStringLiteral("com.ring"), .appName = QString::fromUtf8(c.appName),
                         .title = QString::fromUtf8(c.title), .text = QString::fromUtf8(c.text)};
    const ReminderPtr r = phoneToTodo(state(), item);
    EXPECT_EQ(r->title, c.expectTitle);
    EXPECT_EQ(r->notes, c.text);
    EXPECT_EQ(r->meta.value(u"from"), "phone");
    EXPECT_EQ(r->meta.contains(u"app"), c.appMeta);
    if (c.appMeta) {
      EXPECT_EQ(r->meta.value(u"app"), c.appName);
    }
    EXPECT_EQ(r->kind, ItemKind::task);
    EXPECT_EQ(r->listId, "inbox");
    EXPECT_FALSE(r->due.has_value());
    const auto& held = state().reminders();
    EXPECT_TRUE(std::any_of(held.begin(), held.end(), [&](const ReminderPtr& x) { return x->id == r->id; }));
  }
}

TEST(PhoneChoicesSummary, DefaultAndCountOfOwnChoices) {
  Settings s;
  s.phonePopup = true;
  EXPECT_EQ(phoneChoicesSummary(s), "New apps pop up as alerts");
  s.phonePopup = false;
  s.phoneAppMode = {{"a", "todo"}};
  EXPECT_EQ(phoneChoicesSummary(s), "New apps only show under Phone · 1 app set their own way");
  s.phoneAppMode.emplace_back("b", "hide");
  EXPECT_EQ(phoneChoicesSummary(s), "New apps only show under Phone · 2 apps set their own way");
}

TEST_F(PhoneChoicesTest, ReadOutSummaryNamesQuietAppsInTheirOrder) {
  receive("1", "org.chat", "Chat");
  Settings s;
  EXPECT_EQ(phoneReadOutSummary(s, &hub), "Every app is read out");
  // Three ways to a name: the held item gives Chat, a known id gives eufy Security, and x.y stands
  // for itself.
  s.phoneQuietApps = {QStringLiteral("org.chat"), QStringLiteral("com.oceanwing.battery.cam"), QStringLiteral("x.y")};
  EXPECT_EQ(phoneReadOutSummary(s, &hub), "Every app except Chat, eufy Security, x.y");
  // Three names are written out; the fourth id only adds to the count at the end.
  s.phoneQuietApps.append(QStringLiteral("z.w"));
  EXPECT_EQ(phoneReadOutSummary(s, &hub), "Every app except Chat, eufy Security, x.y and 1 more");
  s.phoneSpeak = false;
  EXPECT_EQ(phoneReadOutSummary(s, &hub), "Not read out");
}

TEST(PhoneQuietAfter, UntickDeduplicatesAndAppendsTickRemovesEveryOccurrence) {
  // Unticking b finds it already listed, so the result is just the list without its second a. d is
  // new and goes to the end. Ticking a takes out both of its places.
  const QStringList quiet{"a", "b", "a", "c"};
  EXPECT_EQ(phoneQuietAfter(quiet, QStringLiteral("b"), false), QStringList({"a", "b", "c"}));
  EXPECT_EQ(phoneQuietAfter(quiet, QStringLiteral("d"), false), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(phoneQuietAfter(quiet, QStringLiteral("a"), true), QStringList({"b", "c"}));
}

}  // namespace
}  // namespace mp::test
