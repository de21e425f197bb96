/*
 * Runs real calendar refreshes against a loopback HTTP server and checks what two buttons sharing
 * one refresher show before, during and after a run. A press goes through the refresher to the
 * state's refreshCalendars(), and the problem lines that come back set the look of both buttons,
 * while only the pressed one raises a snack bar. Requests take real time, so tests wait on
 * refreshing(), but looks expire on the fixture's virtual clock, which tests advance by hand.
 * Routes, calendars and scripted answers have to be in place before the press.
 */
#include "ui/kit/refresh_button.h"

#include "core/net/http_client.h"
#include "core/records/calendar_source.h"
#include "core/refresh/refresher.h"
#include "core/state/app_state.h"
#include "support/loopback_http_server.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/qt_presenter.h"
#include "ui/kit/snackbar_host.h"

#include <QHBoxLayout>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace mp;
using test::LoopbackHttpServer;

namespace {

class RefreshButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    v.f.http.trustCertificates(LoopbackHttpServer::testCa());
    // Set before the buttons are made: each keeps a copy of the context as it was then.
    v.context.services.refresher = &refresher;
    auto* row = new QHBoxLayout(&window);
    first = new RefreshButton(v.context, 20, false, true, &window);
    second = new RefreshButton(v.context, 17, true, false, &window);
    row->addWidget(first);
    row->addWidget(second);
    window.resize(480, 200);
    window.show();
    test::ViewFixture::nextTurn();
  }
  void addCalendar(const QString& name, const QString& path) {
    v.state().upsertSource(std::make_shared<CalendarSource>(
        CalendarSource{.name = name, .kind = CalendarKind::ics, .url = server.url(path).toString()}));
  }
  // A timeout in ASSERT_TRUE leaves only this helper; the calling test carries on to its own
  // checks.
  void pressAndWait(RefreshButton* button) {
    button->button()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !refresher.refreshing(); }));
    test::ViewFixture::nextTurn();
  }

  test::ViewFixture v;
  LoopbackHttpServer server;
  // The task captures a pointer to the state, so v has to be declared above. The window comes
  // below, so its buttons are destroyed before the refresher.
  Refresher refresher{[s = &v.state()] { return s->refreshCalendars(); }, nullptr, nullptr};
  QWidget window;
  RefreshButton* first = nullptr;
  RefreshButton* second = nullptr;
};

TEST_F(RefreshButtonTest, UpToDateForTwoSecondsThenTheArrowsAfterThree) {
  QtPresenter presenter(v.theme);
  v.context.presenter = &presenter;
  // The buttons copy the context they are made with.
  delete first;
  first = new RefreshButton(v.context, 20, false, true, &window);
  window.layout()->addWidget(first);
  first->show();
  server.route("/team.ics", {.body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n"});
  addCalendar("Team", "/team.ics");

  EXPECT_EQ(first->look().tooltip, "Refresh now: calendars, email and your other devices");
  pressAndWait(first);
  SnackbarHost* host = SnackbarHost::of(&window, v.theme);
  EXPECT_EQ(host->text(), "Up to date: calendars, email and your devices");
  EXPECT_TRUE(first->look().ok);
  EXPECT_TRUE(second->look().ok);
  // The snack bar lasts two seconds and the check mark three, so at this point the text is gone
  // while both looks are still ok.
  v.f.time.advance(seconds(2));
  EXPECT_EQ(host->text(), QString());
  EXPECT_TRUE(first->look().ok);
  v.f.time.advance(seconds(1));
  EXPECT_EQ(first->look().icon, "sync");
  EXPECT_FALSE(first->look().ok);
  EXPECT_FALSE(second->look().ok);
}

TEST_F(RefreshButtonTest, TwoFailingCalendarsGiveTwoLinesAndOnlyTheStarterShowsTheSnack) {
  server.route("/a.ics", {.status = 500});
  server.route("/b.ics", {.status = 503});
  addCalendar("Work", "/a.ics");
  addCalendar("Family", "/b.ics");
  v.presenter.answer(false);
  pressAndWait(second);
  const QString lines = QStringLiteral("Work: HTTP 500\nFamily: HTTP 503");
  // Exactly one recorded question shows that the button not pressed stayed silent, though both
  // carry the problem look.
  EXPECT_EQ(v.presenter.asked(), QStringList{"snackbar: " + lines});
  for (RefreshButton* b : {first, second}) {
    EXPECT_TRUE(b->look().problem);
    EXPECT_EQ(b->look().icon, "sync_problem");
    EXPECT_EQ(b->button()->toolTip(), lines);
  }
}

TEST_F(RefreshButtonTest, EveryButtonSpinsAndIsDisabledDuringARun) {
  server.route("/slow.ics", {.body = "", .hold = true});
  addCalendar("Slow", "/slow.ics");
  first->button()->click();
  // Once the server holds the request, the run cannot finish until release(), so the checks below
  // don't race with it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() >= 1; }));
  for (RefreshButton* b : {first, second}) {
    EXPECT_TRUE(b->look().spinning);
    EXPECT_EQ(b->look().tooltip, "Refreshing…");
    EXPECT_FALSE(b->button()->isEnabled());
  }
  v.presenter.answer(false);
  server.release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !refresher.refreshing(); }));
  EXPECT_TRUE(second->button()->isEnabled());
}

// A running refresh wins over everything else. Otherwise the second argument decides whether a
// result shows at all: false gives the arrows even with problems listed, true gives the joined
// problem lines or, for an empty list, the check mark.
TEST(RefreshButtonLook, ByState) {
  EXPECT_EQ(refreshButtonLook(true, true, {"x"}).tooltip, "Refreshing…");
  EXPECT_EQ(refreshButtonLook(false, false, {"x"}).icon, "sync");
  EXPECT_EQ(refreshButtonLook(false, true, {"a", "b"}).tooltip, "a\nb");
  EXPECT_EQ(refreshButtonLook(false, true, {}).icon, "check");
}

}  // namespace
