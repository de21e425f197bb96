// New phone notifications: by the app's mode a history entry, an info alert,
// a to-do or nothing at all, and one read-out per 4-second batch.
#include "app/new_phone_handler.h"
#include "core/state/app_state.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

class PhoneSpeakerLog final : public Speaker {
 public:
  QStringList texts;
  QStringList sources;
  QCoro::Task<> speak(QString text, QString source, bool) override {
    texts.append(text);
    sources.append(source);
    co_return;
  }
};

PhoneNotice notice(const QString& id, const QString& app) {
  return PhoneNotice{.id = id,
                     .app = app,
                     .appName = app,
                     .title = QStringLiteral("Anna"),
                     .headline = QStringLiteral("Anna"),
                     .text = QStringLiteral("Dinner at eight?")};
}

class NewPhoneHandlerTest : public ::testing::Test {
 protected:
  NewPhoneHandlerTest() : state(loadUnseeded(f)) {}

  NewPhoneHandler make() {
    return NewPhoneHandler(
        state, []() -> QCoro::Task<bool> { co_return true; }, &speaker,
        NewPhoneHandler::Hub{.dismiss = [this](const QString& id) { dismissed.append(id); },
                             .toTodo = [this](const PhoneNotice& n) { todos.append(n.id); }});
  }
  void setMode(const QString& app, const QString& mode) {
    state.updateSettings([&](Settings& s) { s.phoneAppMode.push_back({app, mode}); });
  }

  StateFixture f;
  AppState& state;
  PhoneSpeakerLog speaker;
  QStringList dismissed;
  QStringList todos;
};

TEST_F(NewPhoneHandlerTest, AHiddenAppLeavesNoEntryAndItsItemGoes) {
  setMode(QStringLiteral("Games"), QStringLiteral("hide"));
  NewPhoneHandler handler = make();
  handler.onNewItem(notice(QStringLiteral("n1"), QStringLiteral("Games")));
  f.time.advance(seconds(10));
  EXPECT_TRUE(entriesOf(state, QStringLiteral("phone")).isEmpty());
  EXPECT_EQ(dismissed, QStringList{QStringLiteral("n1")});
  EXPECT_TRUE(speaker.texts.isEmpty());
}

TEST_F(NewPhoneHandlerTest, EachModeAddsItsOwnThing) {
  setMode(QStringLiteral("Messages"), QStringLiteral("alert"));
  setMode(QStringLiteral("Tasks"), QStringLiteral("todo"));
  setMode(QStringLiteral("News"), QStringLiteral("list"));
  NewPhoneHandler handler = make();
  handler.onNewItem(notice(QStringLiteral("m"), QStringLiteral("Messages")));
  handler.onNewItem(notice(QStringLiteral("t"), QStringLiteral("Tasks")));
  handler.onNewItem(notice(QStringLiteral("l"), QStringLiteral("News")));
  f.time.runDue();
  const QList<HistoryEntryPtr> entries = entriesOf(state, QStringLiteral("phone"));
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries.last()->title, QStringLiteral("Messages: Anna"));
  EXPECT_EQ(entries.last()->detail, QStringLiteral("Dinner at eight?"));
  ASSERT_EQ(state.active().size(), 1);
  EXPECT_EQ(state.active()[0]->alert.refId, QStringLiteral("phonem"));
  EXPECT_EQ(state.active()[0]->alert.title, QStringLiteral("Messages: Anna"));
  EXPECT_EQ(todos, QStringList{QStringLiteral("t")});
}

TEST_F(NewPhoneHandlerTest, TitleTable) {
  struct Case {
    PhoneNotice n;
    const char* title;
  } cases[] = {
      {{.appName = QStringLiteral("Chat"), .title = QStringLiteral("Bo"), .headline = QStringLiteral("Bo")}, "Chat: Bo"},
      {{.appName = QString(), .title = QStringLiteral("Bo"), .headline = QStringLiteral("Bo")}, "Bo"},
      {{.appName = QString(), .title = QString(), .headline = QString()}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NewPhoneHandler::titleOf(c.n), QString::fromUtf8(c.title));
}

TEST_F(NewPhoneHandlerTest, ItemsWithinFourSecondsAreReadOnceAndQuietAppsNever) {
  state.updateSettings([](Settings& s) { s.phoneQuietApps = {QStringLiteral("Bank")}; });
  NewPhoneHandler handler = make();
  handler.onNewItem(notice(QStringLiteral("a"), QStringLiteral("Chat")));
  f.time.advance(seconds(2));
  handler.onNewItem(notice(QStringLiteral("b"), QStringLiteral("Bank")));
  handler.onNewItem(notice(QStringLiteral("c"), QStringLiteral("Mail")));
  f.time.advance(milliseconds(3999));
  EXPECT_TRUE(speaker.texts.isEmpty());
  f.time.advance(milliseconds(1));
  ASSERT_EQ(speaker.texts.size(), 1);
  EXPECT_EQ(speaker.sources[0], QStringLiteral("phone"));
  EXPECT_TRUE(speaker.texts[0].contains(QStringLiteral("Chat")));
  EXPECT_TRUE(speaker.texts[0].contains(QStringLiteral("Mail")));
  EXPECT_FALSE(speaker.texts[0].contains(QStringLiteral("Bank")));
}

TEST_F(NewPhoneHandlerTest, NothingIsReadWhenPhoneSpeechIsOff) {
  state.updateSettings([](Settings& s) { s.phoneSpeak = false; });
  NewPhoneHandler handler = make();
  handler.onNewItem(notice(QStringLiteral("a"), QStringLiteral("Chat")));
  f.time.advance(seconds(10));
  EXPECT_TRUE(speaker.texts.isEmpty());
  EXPECT_EQ(entriesOf(state, QStringLiteral("phone")).size(), 1);
}

}  // namespace
}  // namespace mp::test
