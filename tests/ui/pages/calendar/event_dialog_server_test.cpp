// The event dialog's Google calendar saves against the real account server on
// loopback (this server has no Google connection configured): what the user
// reads for each refusal, and that the form stays usable.
#include "core/records/calendar_source.h"
#include "support/account_server.h"
#include "support/fake_time.h"
#include "support/fakes/scripted_presenter.h"
#include "support/real_server_drive.h"
#include "support/state_items.h"
#include "support/sync_device.h"
#include "ui/kit/full_window_form.h"
#include "ui/pages/calendar/event_dialog_view.h"
#include "ui/pages/calendar/google_api_for.h"
#include "ui/theme/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Saves events to a Google calendar through the event dialog, against an account server that
// refuses them, and checks the sentence the user reads. A test first calls start() with no token,
// a real one or an invalid one; it builds the device and fills the context that openNew() needs.
// saveAndWait() then presses Save and drives the virtual clock together with the real server until
// the refusal is in.
const TestAccount kAnn{QStringLiteral("ann@example.org"), QStringLiteral("Ann Example"),
                       QStringLiteral("correct horse battery")};

class EventDialogOnTheServerTest : public testing::Test {
 protected:
  // The skip is raised in SetUp, so the test bodies do not run where the server cannot.
  void SetUp() override {
    if (!server.skipReason().isEmpty()) GTEST_SKIP() << server.skipReason().toStdString();
    window.resize(1000, 800);
    window.show();
  }
  void start(std::optional<QString> token) {
    device = std::make_unique<SyncDevice>(SyncDevice::Options{.syncServer = server.base(), .token = token});
    // Holds plain pointers into device, so the context is filled again whenever start() replaces
    // the device.
    context = {.state = device->state.get(), .presenter = &presenter, .theme = &theme};
    context.services.sync = device->service.get();
    // The address has the form of the server's own calendar feeds, and the dialog treats such a
    // source as a Google calendar.
    auto feed = std::make_shared<CalendarSource>(CalendarSource{
        .id = QStringLiteral("g1"), .name = QStringLiteral("Family"), .kind = CalendarKind::ics,
        .url = server.base() + QStringLiteral("/calendar/feed/f1.ics")});
    seed(*device->state, Collection::sources, [&](StateData& d) { d.sources.append(feed); }, quietly);
    // The remembered calendar is static and outlives a test, so a choice made earlier would
    // otherwise leak into this one.
    EventDialog::rememberedCalendar().reset();
  }
  EventDialog* openNew() {
    auto e = std::make_shared<CalendarEvent>(CalendarEvent{.start = dayAt(1, 9), .end = dayAt(1, 10)});
    EventDialog* d = EventDialog::open(context, &window, e, true);
    d->chooseCalendar(QStringLiteral("g1"));
    d->findChild<QLineEdit*>(QStringLiteral("eventTitle"))->setText(QStringLiteral("Picnic"));
    return d;
  }
  // Saves and waits for the answer; the error shown.
  QString saveAndWait(EventDialog* d) {
    d->form()->findChild<QPushButton*>(QStringLiteral("eventSave"))->click();
    // Waits for an error, so it suits saves that are refused; one that succeeded would use up the
    // 60 seconds and fail here.
    EXPECT_TRUE(driveWithServer(time, [&] { return !d->busy() && d->error().has_value(); }, seconds(60)));
    // Lets the widgets take in the error before a test looks at them.
    QCoreApplication::processEvents();
    return d->error().value_or(QString());
  }

  FakeTime time;
  AccountServer server{{kAnn}};
  std::unique_ptr<SyncDevice> device;
  Theme theme = buildTheme(Settings{}, Brightness::dark);
  ScriptedPresenter presenter;
  ViewContext context;
  QWidget window;
};

TEST_F(EventDialogOnTheServerTest, SignedOutThereIsNoClientAndSaveSaysSignInFirst) {
  start(std::nullopt);
  EXPECT_FALSE(googleApiFor(context.services));
  EventDialog* d = openNew();
  d->form()->findChild<QPushButton*>(QStringLiteral("eventSave"))->click();
  // One pass of the event loop is enough, because without a client there is no answer to wait for.
  QCoreApplication::processEvents();
  EXPECT_EQ(d->error(), QStringLiteral("Sign in first (Settings, Account & sync)."));
}

TEST_F(EventDialogOnTheServerTest, SignedInTheServersRefusalShowsInRedAndSaveComesBack) {
  const QString token = server.signIn(kAnn, QStringLiteral("Desk"));
  ASSERT_FALSE(token.isEmpty());
  start(token);
  ASSERT_TRUE(googleApiFor(context.services));
  EventDialog* d = openNew();
  EXPECT_EQ(saveAndWait(d), QStringLiteral("Google calendars are not connected on this server."));
  auto* error = d->form()->findChild<QLabel*>(QStringLiteral("eventError"));
  EXPECT_TRUE(error->isVisible());
  // The colour is compared up to the alpha value, which is left open.
  EXPECT_TRUE(error->styleSheet().contains(QStringLiteral("rgba(255,92,108,")));
  EXPECT_TRUE(d->form()->findChild<QPushButton*>(QStringLiteral("eventSave"))->isEnabled());
  EXPECT_FALSE(d->form()->isClosed());
  // A refused save leaves no local copy of the event behind.
  EXPECT_TRUE(device->state->events().isEmpty());
}

TEST_F(EventDialogOnTheServerTest, ARevokedTokenAsksToSignInAgain) {
  // The server did not issue this string, so it turns the request down as it would a token that is
  // no longer valid.
  start(QStringLiteral("revoked-token"));
  EventDialog* d = openNew();
  EXPECT_EQ(saveAndWait(d), QStringLiteral("Sign in again (Settings, Account & sync)."));
}

}  // namespace
}  // namespace mp::test
