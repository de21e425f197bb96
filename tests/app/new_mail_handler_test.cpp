// New mail: history entries, one info alert per check, and one read-out per
// 4-second batch, as a user hears it.
#include "app/new_mail_handler.h"
#include "core/async/delay.h"
#include "core/state/app_state.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

struct Spoken {
  QString text;
  QString source;
  bool asked;
};

class RecordingSpeaker final : public Speaker {
 public:
  QList<Spoken> said;
  QList<Time> at;
  QCoro::Task<> speak(QString text, QString source, bool asked) override {
    said.append({text, source, asked});
    at.append(now());
    co_return;
  }
};

NewMail mail(const QString& n, std::function<QCoro::Task<QString>()> body = {}) {
  return NewMail{.key = QStringLiteral("acc:") + n,
                 .sender = QStringLiteral("Sender ") + n,
                 .subject = QStringLiteral("Subject ") + n,
                 .loadBody = std::move(body)};
}

ReadOutGate openGate() {
  return []() -> QCoro::Task<bool> { co_return true; };
}

class NewMailHandlerTest : public ::testing::Test {
 protected:
  NewMailHandlerTest() : state(loadUnseeded(f)) {}
  void settle(Duration d) { f.time.advance(d); }
  StateFixture f;
  AppState& state;
  RecordingSpeaker speaker;
};

TEST_F(NewMailHandlerTest, ThreeNewMailsGiveThreeEntriesAndOneAlertWithTheCount) {
  NewMailHandler handler(state, openGate(), &speaker);
  handler.onNewMail({mail("1"), mail("2"), mail("3")});
  f.time.runDue();
  EXPECT_EQ(entriesOf(state, QStringLiteral("email")).size(), 3);
  ASSERT_EQ(state.active().size(), 1);
  EXPECT_EQ(state.active()[0]->alert.title, QStringLiteral("3 new emails"));
  EXPECT_EQ(state.active()[0]->alert.subtitle,
            QStringLiteral("Sender 1: Subject 1 · Sender 2: Subject 2 · Sender 3: Subject 3"));
  EXPECT_EQ(state.active()[0]->alert.refId, QStringLiteral("mailacc:1"));
}

TEST_F(NewMailHandlerTest, OneMailIsTitledWithItsSenderAndNoAlertWhenAlertsAreOff) {
  NewMailHandler handler(state, openGate(), &speaker);
  handler.onNewMail({mail("1")});
  f.time.runDue();
  ASSERT_EQ(state.active().size(), 1);
  EXPECT_EQ(state.active()[0]->alert.title, QStringLiteral("New email from Sender 1"));
  EXPECT_EQ(state.active()[0]->alert.subtitle, QStringLiteral("Subject 1"));

  state.updateSettings([](Settings& s) { s.emailAlerts = false; });
  handler.onNewMail({mail("2")});
  f.time.runDue();
  EXPECT_EQ(state.active().size(), 1);
  EXPECT_EQ(entriesOf(state, QStringLiteral("email")).size(), 2);
}

TEST_F(NewMailHandlerTest, ChecksThreeSecondsApartGiveOneReadOutFourSecondsAfterTheSecond) {
  state.updateSettings([](Settings& s) { s.readWordsEmail = 0; });
  NewMailHandler handler(state, openGate(), &speaker);
  const Time start = now();
  handler.onNewMail({mail("1")});
  settle(seconds(3));
  handler.onNewMail({mail("2")});
  settle(milliseconds(3999));
  EXPECT_TRUE(speaker.said.isEmpty());
  settle(milliseconds(1));
  ASSERT_EQ(speaker.said.size(), 1);
  EXPECT_EQ(speaker.at[0] - start, seconds(7));
  EXPECT_EQ(speaker.said[0].source, QStringLiteral("email"));
  EXPECT_FALSE(speaker.said[0].asked);
  EXPECT_TRUE(speaker.said[0].text.contains(QStringLiteral("Sender 1")));
  EXPECT_TRUE(speaker.said[0].text.contains(QStringLiteral("Sender 2")));
  settle(seconds(30));
  EXPECT_EQ(speaker.said.size(), 1);
}

TEST_F(NewMailHandlerTest, FullDetailReadsOnlyTheFirstThreeBodies) {
  state.updateSettings([](Settings& s) {
    s.readOutDetail = ReadOutDetail::full;
    s.readWordsEmail = 0;
  });
  NewMailHandler handler(state, openGate(), &speaker);
  int loads = 0;
  QList<NewMail> five;
  for (int i = 1; i <= 5; ++i)
    five.append(mail(QString::number(i), [&loads, i]() -> QCoro::Task<QString> {
      ++loads;
      co_return QStringLiteral("Body number %1").arg(i);
    }));
  handler.onNewMail(five);
  settle(seconds(4));
  ASSERT_EQ(speaker.said.size(), 1);
  EXPECT_EQ(loads, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(speaker.said[0].text.contains(QStringLiteral("Body number %1").arg(i)));
  EXPECT_FALSE(speaker.said[0].text.contains(QStringLiteral("Body number 4")));
}

TEST_F(NewMailHandlerTest, ABodyPastTwentySecondsAFailureOrAnUnloadableOneIsReadWithoutText) {
  state.updateSettings([](Settings& s) {
    s.readOutDetail = ReadOutDetail::detailed;
    s.readWordsEmail = 0;
  });
  NewMailHandler handler(state, openGate(), &speaker);
  handler.onNewMail({
      mail("1", []() -> QCoro::Task<QString> {
        co_await delay(seconds(25));
        co_return QStringLiteral("Late body");
      }),
      mail("2", []() -> QCoro::Task<QString> {
        throw std::runtime_error("offline");
        co_return QString();
      }),
      mail("3", []() -> QCoro::Task<QString> { co_return QStringLiteral("Could not load this message."); }),
  });
  settle(seconds(4) + seconds(19));
  EXPECT_TRUE(speaker.said.isEmpty());
  settle(seconds(1));
  ASSERT_EQ(speaker.said.size(), 1);
  EXPECT_FALSE(speaker.said[0].text.contains(QStringLiteral("Late body")));
  EXPECT_FALSE(speaker.said[0].text.contains(QStringLiteral("Could not load")));
  // The late body ends where nothing reads it.
  settle(seconds(10));
  EXPECT_EQ(speaker.said.size(), 1);
}

TEST_F(NewMailHandlerTest, ABatchInQuietHoursIsNeverSpoken) {
  state.updateSettings([](Settings& s) {
    s.quietHoursEnabled = true;
    s.quietStart = 0;
    s.quietEnd = 24 * 60 - 1;
  });
  const std::shared_ptr<const Settings> settings = state.sharedSettings();
  NewMailHandler handler(state, [settings] { return readOutAllowed(*settings, nullptr); }, &speaker);
  handler.onNewMail({mail("1")});
  settle(seconds(5));
  EXPECT_TRUE(speaker.said.isEmpty());
  // Dropped, not kept for later.
  state.updateSettings([](Settings& s) { s.quietHoursEnabled = false; });
  settle(seconds(60));
  EXPECT_TRUE(speaker.said.isEmpty());
}

TEST_F(NewMailHandlerTest, NothingIsBatchedWhenNewMailIsNotSpoken) {
  state.updateSettings([](Settings& s) { s.emailSpeakNew = false; });
  NewMailHandler handler(state, openGate(), &speaker);
  handler.onNewMail({mail("1")});
  settle(seconds(10));
  EXPECT_TRUE(speaker.said.isEmpty());
  EXPECT_EQ(entriesOf(state, QStringLiteral("email")).size(), 1);
}

}  // namespace
}  // namespace mp::test
