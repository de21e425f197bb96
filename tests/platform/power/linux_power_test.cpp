/*
 * Drives LinuxPower against a mocked logind and checks the calls that reach it. A test hands an
 * action to failureOf, which runs it to its end and turns an exception into text, then looks for
 * the expected line in the mock's call log. Screen-off goes another way: the fixture passes a
 * callback that sets a flag, and turnScreenOffByDpms is tested directly where no screen can be
 * powered down. The session id comes from XDG_SESSION_ID, which SetUp sets to c2.
 */
#include "platform/power/linux_power.h"

#include "core/time/clock.h"
#include "platform/power/screen_off.h"
#include "support/await.h"
#include "support/logind_mock.h"
#include "support/xvfb_session.h"

#include <QDBusMessage>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace mp;
using test::LogindMock;

namespace {

// Each action against python3-dbusmock's logind on a private bus.
class LinuxPowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!logind.error().isEmpty()) GTEST_SKIP() << logind.error().toStdString();
    _previousSession = qgetenv("XDG_SESSION_ID");
    qputenv("XDG_SESSION_ID", "c2");
  }
  void TearDown() override { qputenv("XDG_SESSION_ID", _previousSession); }

  // Gives an empty string when the action succeeds and the exception's text when it throws, so
  // both outcomes can be checked with one EXPECT_EQ.
  QString failureOf(PowerAction action) {
    try {
      test::await(power.run(action));
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what());
    }
    return {};
  }

  LogindMock logind;
  bool screenTurnedOff = false;
  // Must stay below logind and screenTurnedOff: members are built in order of declaration, and
  // this initializer already asks logind for its connection.
  LinuxPower power{logind.connection(), [this] { screenTurnedOff = true; }};

 private:
  QByteArray _previousSession;
};

TEST_F(LinuxPowerTest, EachActionCallsLogindWithItsArguments) {
  struct Case {
    PowerAction action;
    QString call;
  };
  for (const Case& c : {Case{PowerAction::sleep, "Suspend False"}, Case{PowerAction::hibernate, "Hibernate False"},
                        Case{PowerAction::lock, "LockSession \"c2\""}, Case{PowerAction::signOut, "TerminateSession \"c2\""}}) {
    SCOPED_TRACE(c.call.toStdString());
    EXPECT_EQ(failureOf(c.action), QString());
    EXPECT_TRUE(logind.waitForCall(c.call)) << logind.calls().toStdString();
  }
  // Checked before screenOff runs, so a callback fired by one of the four logind actions would
  // show here.
  EXPECT_FALSE(screenTurnedOff);
  EXPECT_EQ(failureOf(PowerAction::screenOff), QString());
  EXPECT_TRUE(screenTurnedOff);
}

TEST_F(LinuxPowerTest, ShutDownAndRestartAreScheduledThirtySecondsAheadAndCanBeCancelled) {
  for (const auto& [action, type] : {std::pair{PowerAction::shutdown, "poweroff"}, std::pair{PowerAction::restart, "reboot"}}) {
    // The clock is read on both sides of the call, because the exact moment of scheduling is
    // unknown. With readings of 1000 and 1400, the logged time would have to lie from 30001000 to
    // 30001400 microseconds.
    const std::int64_t before = (now() - Time::epoch()).count();
    EXPECT_EQ(failureOf(action), QString());
    const std::int64_t after = (now() - Time::epoch()).count();
    const QString prefix = QStringLiteral("ScheduleShutdown \"%1\" ").arg(QString::fromLatin1(type));
    ASSERT_TRUE(logind.waitForCall(prefix)) << logind.calls().toStdString();
    const QString calls = logind.calls();
    // The last match is the newest call. The number starts right after the prefix and ends at the
    // line's end; text that is no number becomes 0 and fails the lower bound.
    const qsizetype from = calls.lastIndexOf(prefix) + prefix.size();
    const std::int64_t usec = calls.mid(from, calls.indexOf('\n', from) - from).toLongLong();
    EXPECT_GE(usec, before + 30'000'000);
    EXPECT_LE(usec, after + 30'000'000);
  }
  test::await(power.cancelShutdown());
  EXPECT_TRUE(logind.waitForCall(QStringLiteral("CancelScheduledShutdown")));
}

TEST_F(LinuxPowerTest, ARefusalThrowsLogindsReason) {
  ASSERT_TRUE(logind.refuse(QStringLiteral("Suspend"), QStringLiteral("b"), QStringLiteral("Interactive authentication required.")));
  EXPECT_EQ(failureOf(PowerAction::sleep), QStringLiteral("Interactive authentication required."));
}

TEST_F(LinuxPowerTest, WithoutASessionIdTheSessionOfThisProcessIsAsked) {
  qunsetenv("XDG_SESSION_ID");
  QDBusMessage add = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                                    QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddSession"));
  add << QStringLiteral("c7") << QStringLiteral("seat0") << 1000u << QStringLiteral("tester") << true;
  ASSERT_EQ(logind.connection().call(add).type(), QDBusMessage::ReplyMessage);
  // The mock now answers GetSessionByPID with the path of c7, so seeing c7 in the lock call proves
  // that the id came from this lookup.
  ASSERT_TRUE(logind.setMethod(QStringLiteral("GetSessionByPID"), QStringLiteral("u"), QStringLiteral("o"),
                               QStringLiteral("ret = '/org/freedesktop/login1/session/c7'")));
  EXPECT_EQ(failureOf(PowerAction::lock), QString());
  EXPECT_TRUE(logind.waitForCall(QStringLiteral("LockSession \"c7\""))) << logind.calls().toStdString();
}

TEST(LinuxPowerScreenOff, WithoutDpmsTheScreenCantBeTurnedOff) {
  // The tests' own display is offscreen: no X connection at all.
  try {
    turnScreenOffByDpms();
    ADD_FAILURE() << "turned off";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "This screen can't be turned off from here.");
  }
  test::XvfbSession xvfb;
  if (const QString failed = xvfb.start(640, 480); !failed.isEmpty()) GTEST_SKIP() << failed.toStdString();
  // xcb_connect returns an object even on failure, so the error is asked for separately.
  xcb_connection_t* connection = xcb_connect(xvfb.display().toLatin1().constData(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(connection), 0);
  // Xvfb has no monitor to power down.
  try {
    turnScreenOffByDpms(connection);
    ADD_FAILURE() << "turned off";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "This screen can't be turned off from here.");
  }
  xcb_disconnect(connection);
}

}  // namespace
