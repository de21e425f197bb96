// The "Add from Google" dialog on virtual time against the real account server,
// whose Google calendar bridge talks to a Google stand-in on loopback; the
// browser follows the link page through Google's consent as a person would.
#include "core/records/calendar_source.h"
#include "core/records/history_entry.h"
#include "core/state/app_state.h"
#include "fake_google.h"
#include "support/account_server.h"
#include "support/fake_time.h"
#include "support/fakes/scripted_presenter.h"
#include "support/gallery.h"
#include "support/real_server_drive.h"
#include "support/state_items.h"
#include "support/sync_device.h"
#include "support/task_probe.h"
#include "ui/kit/full_window_form.h"
#include "ui/pages/calendar/event_dialog_view.h"
#include "ui/pages/calendar/google_api_for.h"
#include "ui/pages/calendar/google_calendars_view.h"
#include "ui/theme/theme.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

const TestAccount kGoogleAnn{QStringLiteral("ann@example.org"), QStringLiteral("Ann Example"),
                             QStringLiteral("correct horse battery")};

class GoogleCalendarsDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    QFile secret(secrets.filePath(QStringLiteral("client-secret")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(mpt::FakeGoogle::clientSecret);
    // Closed before the server starts, because the server is given the path and buffered bytes
    // would not be in the file yet.
    secret.close();
    server = std::make_unique<AccountServer>(
        QList<TestAccount>{kGoogleAnn}, QStringLiteral("sqlite"),
        QByteArray::fromStdString(google.serverConf(secret.fileName().toStdString(), "")));
    if (!server->skipReason().isEmpty()) GTEST_SKIP() << server->skipReason().toStdString();
    // Sets which Google account the next consent page grants. Tests call it again to switch the
    // account or the kind of access.
    google.consentAs("g-ann", "ann@gmail.com");
    google.addCalendar("g-ann", {{"id", "ann@gmail.com"}, {"summary", "Ann"}, {"backgroundColor", "#9fe1e7"},
                                 {"accessRole", "owner"}, {"primary", true}});
    // Added second, so this calendar is at index 1 in the lists the tests read.
    google.addCalendar("g-ann", {{"id", "family@group.calendar.google.com"}, {"summary", "Family"},
                                 {"backgroundColor", "#f83a22"}, {"accessRole", "writer"}});
    // One all-day event, ending on the day after it as Google's dates do. It is the "1 event" that
    // the snack bar reports later.
    google.addEvent("family@group.calendar.google.com",
                    {{"id", "picnic1"}, {"summary", "Picnic"}, {"start", {{"date", "2025-05-01"}}}, {"end", {{"date", "2025-05-02"}}}});
    window.resize(1000, 800);
  }
  // Builds a new device, signed in or not, and points the context at it. A second call replaces
  // the device, so copies of the older context must not be used after it.
  void start(bool signedIn) {
    std::optional<QString> token;
    if (signedIn) token = server->signIn(kGoogleAnn, QStringLiteral("Desk"));
    device = std::make_unique<SyncDevice>(SyncDevice::Options{.syncServer = server->base(), .token = token});
    // Makes the browser follow the pages it is told to open, which is what completes the consent
    // without a person.
    device->browser.visits = true;
    // Assigning the whole context clears the old services, so sync and browser are set again after
    // it.
    context = {.state = device->state.get(), .presenter = &presenter, .theme = &theme};
    context.services.sync = device->service.get();
    context.services.browser = &device->browser;
  }
  GoogleCalendarsDialog* open() { return new GoogleCalendarsDialog(context, &window); }
  // Real time is given to every step: an answer can set off work away from the client (a feed
  // read on a worker, a timer) that must not see its virtual seconds rush by.
  bool drive(const std::function<bool()>& done) { return driveWithServer(time, done, seconds(120)); }
  // The list can be on show while a request is still out, so both the content and the busy flag
  // are checked before a test goes on.
  bool listed(GoogleCalendarsDialog* d) {
    return drive([d] { return d->snapshot().content == GoogleCalendarsSnapshot::Content::listed && !d->held().busy; });
  }
  QPushButton* button(GoogleCalendarsDialog* d, const QString& name) { return d->findChild<QPushButton*>(name); }
  // Links a Google account through the dialog's connect button and waits until it is listed.
  void connectThrough(GoogleCalendarsDialog* d, qsizetype accounts) {
    // The accounts parameter is the total expected afterwards, not the number added: the gallery
    // passes 1 and then 2. A failed assertion ends this helper, not the test that called it.
    ASSERT_TRUE(button(d, QStringLiteral("googleConnect")));
    button(d, QStringLiteral("googleConnect"))->click();
    ASSERT_TRUE(drive([&] { return d->held().list && d->held().list->accounts.size() == accounts && !d->held().connecting; }));
  }
  // Needs a loaded list with at least one account in it, so it is called after connectThrough().
  std::int64_t firstAccount(GoogleCalendarsDialog* d) { return d->held().list->accounts.at(0).id; }

  FakeTime time;
  mpt::FakeGoogle google;
  QTemporaryDir secrets;
  std::unique_ptr<AccountServer> server;
  std::unique_ptr<SyncDevice> device;
  Theme theme = buildTheme(Settings{}, Brightness::dark);
  ScriptedPresenter presenter;
  ViewContext context;
  QWidget window;
};

TEST_F(GoogleCalendarsDialogTest, SignedOutItOnlyAsksToSignIn) {
  start(false);
  GoogleCalendarsDialog* d = open();
  // Five virtual seconds give a wrongly started request time to show up before the checks that
  // nothing happened.
  driveFor(seconds(5));
  EXPECT_EQ(d->snapshot().content, GoogleCalendarsSnapshot::Content::signedOut);
  EXPECT_FALSE(button(d, QStringLiteral("googleConnect")));
  EXPECT_TRUE(google.requests().empty());
}

TEST_F(GoogleCalendarsDialogTest, TheFirstAccountEndsThePollingAndTheButtonSaysAnother) {
  start(true);
  GoogleCalendarsDialog* d = open();
  ASSERT_TRUE(listed(d));
  EXPECT_EQ(d->snapshot().connectLabel, QStringLiteral("Connect a Google account"));
  button(d, QStringLiteral("googleConnect"))->click();
  ASSERT_TRUE(drive([&] { return d->held().connecting; }));
  EXPECT_TRUE(d->findChild<QWidget*>(QStringLiteral("googleWaiting")));
  // Polling stops by itself once the number of accounts has grown, here from 0 to 1.
  ASSERT_TRUE(drive([&] { return !d->held().connecting; }));
  EXPECT_FALSE(d->polling());
  EXPECT_EQ(d->held().list->accounts.size(), 1);
  EXPECT_EQ(d->snapshot().connectLabel, QStringLiteral("Connect another Google account"));
  ASSERT_EQ(d->snapshot().accounts.size(), 1);
  EXPECT_EQ(d->snapshot().accounts[0].calendars.size(), 2);
  // The page the browser ended on was answered normally, so the whole round of redirects worked.
  EXPECT_EQ(device->browser.pageStatus, 200);
  // The streamed part is evaluated when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(google.faults().empty()) << google.faults().front();
}

TEST_F(GoogleCalendarsDialogTest, AllowChangesPollsAllTwoHundredTicksWhileTheReadOnlyRowGoes) {
  // The last argument withholds write access, so the account is connected as read only.
  google.consentAs("g-ann", "ann@gmail.com", false);
  start(true);
  GoogleCalendarsDialog* d = open();
  ASSERT_TRUE(listed(d));
  connectThrough(d, 1);
  ASSERT_TRUE(d->snapshot().accounts[0].readOnly);
  // The button's name carries the account's id, which is known after the account has been listed.
  const QString allow = QStringLiteral("allowChanges-%1").arg(firstAccount(d));
  google.consentAs("g-ann", "ann@gmail.com", true);
  button(d, allow)->click();
  ASSERT_TRUE(drive([&] { return !d->snapshot().accounts[0].readOnly; }));
  // The wait ends when the number of accounts grows. Granting more access to a known account
  // leaves it at 1, so the read-only row goes while polling carries on.
  EXPECT_TRUE(d->held().connecting) << "the number of accounts did not grow";
  EXPECT_FALSE(button(d, allow));
  // 200 ticks of 3 s: ten minutes.
  // Only the polls are asked here: a step ends once the client has no request out.
  ASSERT_TRUE(driveWithServer(time, [&] { return d->ticks() >= 200; }, seconds(700), 60, &device->http));
  EXPECT_TRUE(d->held().connecting);
  ASSERT_TRUE(drive([&] { return !d->held().connecting; }));
  // Tick 200 still counts as waiting; it is the one after it that gives up, so the counter stops
  // at 201.
  EXPECT_EQ(d->ticks(), 201);
  EXPECT_FALSE(d->polling());
}

TEST_F(GoogleCalendarsDialogTest, AddingSaysHowManyEventsCameAndMarksTheRow) {
  start(true);
  GoogleCalendarsDialog* d = open();
  ASSERT_TRUE(listed(d));
  connectThrough(d, 1);
  // Holds the snack bar open, so the checks on the row run while it is still showing.
  presenter.holdSnackbar();
  button(d, QStringLiteral("gcalAdd-family@group.calendar.google.com"))->click();
  // Checked straight after the click with no drive between, so the row must be marked before the
  // server has answered.
  EXPECT_TRUE(d->findChild<QWidget*>(QStringLiteral("gcalAdding-family@group.calendar.google.com")));
  ASSERT_TRUE(drive([&] { return presenter.asked().contains(QStringLiteral("snackbar: Added Family (1 event)")); }))
      << presenter.asked().join(u'\n').toStdString();
  // The message can come before the row changes, so the Remove button is waited for separately.
  ASSERT_TRUE(drive([&] { return button(d, QStringLiteral("gcalRemove-family@group.calendar.google.com")); }));
  EXPECT_TRUE(d->snapshot().accounts[0].calendars[1].line.endsWith(QStringLiteral(" · showing in Mirel Pindle")));
  ASSERT_EQ(device->state->sources().size(), 2) << "the local calendar and Family";
  const CalendarSourcePtr family = device->state->sources().back();
  EXPECT_EQ(family->name, QStringLiteral("Family"));
  // Google's #f83a22 becomes 0xFFF83A22, the same colour with full opacity in front.
  EXPECT_EQ(family->color, 0xFFF83A22u);
  // The source points at the account server's feed, not at an address of Google's.
  EXPECT_TRUE(family->url.contains(QStringLiteral("/calendar/feed/")));

  // Ends the held snack bar, then scripts a dismissal for the one the next add will show.
  presenter.dismissSnackbar();
  presenter.dismiss();
  button(d, QStringLiteral("gcalAdd-ann@gmail.com"))->click();
  ASSERT_TRUE(drive([&] { return presenter.asked().contains(QStringLiteral("snackbar: Added Ann (0 events)")); }));
}

TEST_F(GoogleCalendarsDialogTest, AFeedLinkedOnAnotherDeviceShowsAsShowing) {
  start(true);
  GoogleCalendarsDialog* d = open();
  ASSERT_TRUE(listed(d));
  connectThrough(d, 1);
  // Another device published and linked it; sync brought its source here.
  auto api = googleApiFor(context.services);
  // Asks the server for the feed address directly, going round the dialog, so the dialog has no
  // part in creating this source.
  TaskProbe<QString> feed(api->feed(d->held().list->calendars.at(1)));
  ASSERT_TRUE(drive([&] { return feed.done(); }));
  // The source has a name and a feed address but no mention of the Google calendar, so that is
  // what the dialog has to recognise it by.
  device->state->upsertSource(std::make_shared<CalendarSource>(
      CalendarSource{.name = QStringLiteral("Family"), .url = *feed.value()}));
  d->done(QDialog::Accepted);
  // A second dialog is opened because the list has to be built with the source already there.
  GoogleCalendarsDialog* again = open();
  ASSERT_TRUE(listed(again));
  ASSERT_EQ(again->snapshot().accounts.size(), 1);
  EXPECT_EQ(again->snapshot().accounts[0].calendars[1].line, QStringLiteral("Shared with you · showing in Mirel Pindle"));
  EXPECT_TRUE(button(again, QStringLiteral("gcalRemove-family@group.calendar.google.com")));
  button(again, QStringLiteral("gcalRemove-family@group.calendar.google.com"))->click();
  // Checked without driving: Remove takes the source away at once, leaving the local calendar.
  EXPECT_EQ(device->state->sources().size(), 1);
  EXPECT_TRUE(button(again, QStringLiteral("gcalAdd-family@group.calendar.google.com")));
}

TEST_F(GoogleCalendarsDialogTest, DisconnectRemovesBothSourcesBeforeTheServerIsTold) {
  start(true);
  GoogleCalendarsDialog* d = open();
  ASSERT_TRUE(listed(d));
  connectThrough(d, 1);
  for (const QString& id : {QStringLiteral("ann@gmail.com"), QStringLiteral("family@group.calendar.google.com")}) {
    presenter.dismiss();  // the snack bar that says it was added
    button(d, QStringLiteral("gcalAdd-") + id)->click();
    ASSERT_TRUE(drive([&] { return button(d, QStringLiteral("gcalRemove-") + id); }));
  }
  // Agrees to the confirmation that Disconnect will show.
  presenter.answer(true);
  const auto revokedBefore = google.revoked().size();
  bool sourcesGoneFirst = false;
  // Samples the order at the moment it matters. When the state is down to the local calendar, the
  // number of revoked grants must still be the old one. A later change with one source left
  // samples again, so the removal must also be the last such change before the revocation.
  QObject::connect(device->state.get(), &AppState::changed, &window, [&](Collections) {
    if (device->state->sources().size() == 1) sourcesGoneFirst = google.revoked().size() == revokedBefore;
  });
  button(d, QStringLiteral("gcalDisconnect-%1").arg(firstAccount(d)))->click();
  // An empty account list alone is not enough; the dialog must also have finished its request.
  ASSERT_TRUE(drive([&] { return d->held().list && d->held().list->accounts.isEmpty() && !d->held().busy; }));
  EXPECT_TRUE(presenter.asked().contains(QStringLiteral("confirm: Disconnect ann@gmail.com?")))
      << presenter.asked().join(u'\n').toStdString();
  EXPECT_TRUE(sourcesGoneFirst);
  // Both calendars leave their own entry in the history, so the removals can be counted there.
  QStringList removed;
  for (const HistoryEntryPtr& h : device->state->history())
    if (h->title.startsWith(QStringLiteral("Removed "))) removed << h->title;
  EXPECT_EQ(removed.size(), 2) << removed.join(u',').toStdString();
  // One grant covers the account, so two calendars lead to a single revocation.
  EXPECT_EQ(google.revoked().size(), revokedBefore + 1);
}

TEST_F(GoogleCalendarsDialogTest, ABrowserThatDoesNotOpenShowsWhy) {
  start(true);
  // Set after start(), which creates the browser, and before the click that uses it.
  device->browser.opens = false;
  GoogleCalendarsDialog* d = open();
  ASSERT_TRUE(listed(d));
  button(d, QStringLiteral("googleConnect"))->click();
  ASSERT_TRUE(drive([&] { return d->held().error.has_value(); }));
  EXPECT_EQ(*d->held().error, QStringLiteral("Exception: Couldn't open the browser"));
  // The failure also ends the waiting, so no polls go on for a page that was not shown.
  EXPECT_FALSE(d->held().connecting);
  EXPECT_FALSE(d->polling());
}

TEST_F(GoogleCalendarsDialogTest, AClosedDialogGetsNothingWhileItsAddStillFinishes) {
  start(true);
  GoogleCalendarsDialog* d = open();
  ASSERT_TRUE(listed(d));
  connectThrough(d, 1);
  button(d, QStringLiteral("gcalAdd-family@group.calendar.google.com"))->click();
  // Closes the dialog while its add is still under way, with no turn run in between.
  d->done(QDialog::Rejected);
  // The add belongs to the state, not to the dialog, so the source and its event must arrive all
  // the same.
  ASSERT_TRUE(drive([&] { return device->state->sources().size() == 2 && !device->state->events().isEmpty(); }));
  // More time after the add has finished, in case a late message would still come up.
  driveFor(seconds(5));
  for (const QString& line : presenter.asked()) EXPECT_FALSE(line.startsWith(QStringLiteral("snackbar:"))) << line.toStdString();
}

TEST_F(GoogleCalendarsDialogTest, TheEventDialogInsertsAndPatchesThroughTheBridge) {
  start(true);
  GoogleCalendarsDialog* d = open();
  ASSERT_TRUE(listed(d));
  connectThrough(d, 1);
  presenter.dismiss();
  button(d, QStringLiteral("gcalAdd-family@group.calendar.google.com"))->click();
  // The add finished, its feed read and the list reloaded, so nothing of it runs on under the event dialog.
  ASSERT_TRUE(drive([&] {
    return button(d, QStringLiteral("gcalRemove-family@group.calendar.google.com")) && d->held().adding.isEmpty();
  }));
  d->done(QDialog::Accepted);
  // Sources are appended, so the calendar just added is the last one.
  const QString family = device->state->sources().back()->id;
  // Clears the static choice, so the new event does not start out on a calendar remembered from
  // another test.
  EventDialog::rememberedCalendar().reset();

  auto fresh = std::make_shared<CalendarEvent>(CalendarEvent{.start = dayAt(1, 9), .end = dayAt(1, 10)});
  EventDialog* created = EventDialog::open(context, &window, fresh, true);
  created->chooseCalendar(family);
  created->findChild<QLineEdit*>(QStringLiteral("eventTitle"))->setText(QStringLiteral("Swim"));
  created->form()->findChild<QPushButton*>(QStringLiteral("eventSave"))->click();
  // Looks the event up afresh on every call, because a save or a sync may replace the stored
  // object. The prefix matches both "Swim" and the later "Swim longer".
  auto swim = [&]() -> CalendarEventPtr {
    for (const CalendarEventPtr& e : device->state->events())
      if (e->sourceId == family && e->title.startsWith(QStringLiteral("Swim"))) return e;
    return nullptr;
  };
  // The dialog may be deleted once the save succeeds. The QPointer lets the wait accept either a
  // finished dialog or one that is gone.
  const QPointer<EventDialog> creating(created);
  ASSERT_TRUE(drive([&] { return swim() != nullptr && (!creating || !creating->busy()); }))
      << (creating ? creating->error().value_or(QString()).toStdString() : std::string());
  // The calendar id is part of the path, so its @ arrives escaped as %40.
  const auto inserted = google.requestsTo("/calendar/v3/calendars/family%40group.calendar.google.com/events");
  ASSERT_FALSE(inserted.empty());
  const Json inFamily = google.events("family@group.calendar.google.com");
  ASSERT_EQ(inFamily.size(), 2u);
  // Picnic was there from SetUp at index 0, so the inserted event is at index 1.
  const std::string googleId = inFamily[1].value("id", "");
  // The local id must yield the id Google gave the event, since later edits are addressed with it.
  EXPECT_EQ(googleEventId(swim()->id, family), QString::fromStdString(googleId));

  EventDialog* edited = EventDialog::open(context, &window, swim(), false);
  edited->findChild<QLineEdit*>(QStringLiteral("eventTitle"))->setText(QStringLiteral("Swim longer"));
  const QPointer<EventDialog> editing(edited);
  edited->form()->findChild<QPushButton*>(QStringLiteral("eventSave"))->click();
  ASSERT_TRUE(drive([&] { return swim() && swim()->title == QStringLiteral("Swim longer") && (!editing || !editing->busy()); }));
  // The path ends in the event's own id, so this finds the edit and not the insert. Exactly one
  // request is expected, and it must be a PATCH.
  const auto patched = google.requestsTo("/calendar/v3/calendars/family%40group.calendar.google.com/events/" + googleId);
  ASSERT_EQ(patched.size(), 1u);
  EXPECT_EQ(patched[0].method, "PATCH");
  EXPECT_TRUE(google.faults().empty()) << google.faults().front();
}

TEST_F(GoogleCalendarsDialogTest, TheEventDialogShowsTheBridgesSentenceForAReadOnlyAccount) {
  google.consentAs("g-ann", "ann@gmail.com", false);
  start(true);
  GoogleCalendarsDialog* d = open();
  ASSERT_TRUE(listed(d));
  connectThrough(d, 1);
  presenter.dismiss();
  button(d, QStringLiteral("gcalAdd-ann@gmail.com"))->click();
  // Waits for the add to settle as well, so none of its work runs on under the event dialog.
  ASSERT_TRUE(drive([&] { return button(d, QStringLiteral("gcalRemove-ann@gmail.com")) && d->held().adding.isEmpty(); }));
  d->done(QDialog::Accepted);
  EventDialog::rememberedCalendar().reset();
  auto fresh = std::make_shared<CalendarEvent>(CalendarEvent{.start = dayAt(1, 9), .end = dayAt(1, 10)});
  EventDialog* created = EventDialog::open(context, &window, fresh, true);
  created->chooseCalendar(device->state->sources().back()->id);
  created->findChild<QLineEdit*>(QStringLiteral("eventTitle"))->setText(QStringLiteral("Swim"));
  created->form()->findChild<QPushButton*>(QStringLiteral("eventSave"))->click();
  // A refused save keeps the dialog open, so the plain pointer can still be read afterwards.
  ASSERT_TRUE(drive([&] { return !created->busy() && created->error().has_value(); }));
  EXPECT_EQ(*created->error(), QStringLiteral("This Google account lets Mirel Pindle only read its calendars. "
                                              "Choose Allow changes in Add from Google first."));
}

TEST_F(GoogleCalendarsDialogTest, Gallery) {
  // Signed out.
  start(false);
  // Keeps the context as start() left it, as the base from which both palettes are drawn.
  ViewContext base = context, current;
  Theme shown;
  inBothPalettes(shown, current, base, [&](const QString& palette) {
    // open() reads the fixture's context, so the palette's version has to be copied there first.
    context = current;
    GoogleCalendarsDialog* d = open();
    d->show();
    driveFor(seconds(2));
    d->adjustSize();
    saveToGallery(d, QStringLiteral("google_calendars_signed_out_") + palette);
    d->done(QDialog::Accepted);
  });

  // Two accounts: one read only, one whose grant Google revoked.
  start(true);
  // Taken again because the second start() replaced the device that the earlier copy points into.
  base = context;
  google.consentAs("g-ann", "ann@gmail.com", false);
  google.addCalendar("g-work", {{"id", "ann.lee@work-example.com"}, {"summary", "Work"}, {"backgroundColor", "#7bd148"},
                                {"accessRole", "owner"}, {"primary", true}});
  {
    GoogleCalendarsDialog* d = open();
    ASSERT_TRUE(listed(d));
    connectThrough(d, 1);
    // Switches the consent to the second account, so the next connect adds one instead of renewing
    // the first.
    google.consentAs("g-work", "ann.lee@work-example.com", true);
    connectThrough(d, 2);
    presenter.dismiss();
    button(d, QStringLiteral("gcalAdd-family@group.calendar.google.com"))->click();
    ASSERT_TRUE(drive([&] { return button(d, QStringLiteral("gcalRemove-family@group.calendar.google.com")); }));
    d->done(QDialog::Accepted);
  }
  // Revoked after both accounts are connected and before the dialogs below open, so those list the
  // account with its grant gone.
  google.revokeGrants("g-work");
  for (const int width : {1000, 420}) {
    window.resize(width, 800);
    inBothPalettes(shown, current, base, [&](const QString& palette) {
      context = current;
      GoogleCalendarsDialog* d = open();
      d->show();
      // A failed assertion leaves this callback, not the whole test.
      ASSERT_TRUE(listed(d));
      ASSERT_EQ(d->snapshot().accounts.size(), 2);
      d->adjustSize();
      saveToGallery(d, QStringLiteral("google_calendars_%1_%2").arg(width == 1000 ? QStringLiteral("accounts") : QStringLiteral("narrow"), palette));
      if (width == 1000) {
        // The browser no longer follows the link, so consent does not happen and the dialog stays
        // in its waiting state for the picture.
        device->browser.visits = false;
        button(d, QStringLiteral("googleConnect"))->click();
        ASSERT_TRUE(drive([&] { return d->held().connecting; }));
        d->adjustSize();
        saveToGallery(d, QStringLiteral("google_calendars_connecting_") + palette);
      }
      d->done(QDialog::Accepted);
    });
  }
}

}  // namespace
}  // namespace mp::test
