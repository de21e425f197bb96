// The calendars dialog over a real state: colours, linking an address served
// on loopback, importing files (hostile ones too), and Remove with its undo.
#include "core/async/spawn.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/fakes/fake_openers.h"
#include "support/loopback_http_server.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/full_window_form.h"
#include "ui/pages/calendar/calendars_dialog_view.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Checks the calendars dialog from its small helpers up to whole flows of linking, importing and
// removing. The fixture opens the dialog over a shown window, and the tests call its methods and
// compare rows(), the state and what the presenter was asked. Answers to further dialogs must be
// scripted before the call that shows them. Feed and file contents come from one builder of
// calendar text, whose UIDs repeat from call to call, so importing the same text again meets the
// same events.
QByteArray ics(const char* name, int events) {
  QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
  if (name) text += QByteArray("X-WR-CALNAME:") + name + "\r\n";
  // Event i falls on day i + 1 of February 2027. The day's leading zero is fixed in the text, so
  // up to nine events get valid dates.
  for (int i = 0; i < events; ++i)
    text += QStringLiteral("BEGIN:VEVENT\r\nUID:e%1@example.org\r\nSUMMARY:Event %1\r\nDTSTART:2027020%2T090000Z\r\n"
                           "DTEND:2027020%2T100000Z\r\nEND:VEVENT\r\n")
                .arg(i)
                .arg(i + 1)
                .toUtf8();
  return text + "END:VCALENDAR\r\n";
}

// A colour outside the cycle, such as 0xFF123456, leads to 0xFF6C8CFF. For a new link the number
// picks the colour: 1 gives 0xFF22C3E6, the one after 0xFF6C8CFF, and 8 comes round to 0xFF6C8CFF
// again.
TEST(CalendarColours, TheNextColourAndTheColourOfANewLink) {
  EXPECT_EQ(nextCalendarColor(0xFF94A3B8), 0xFF6C8CFFu);
  EXPECT_EQ(nextCalendarColor(0xFF6C8CFF), 0xFF22C3E6u);
  EXPECT_EQ(nextCalendarColor(0xFF123456), 0xFF6C8CFFu);
  EXPECT_EQ(newLinkedCalendar(QString(), QStringLiteral(" https://a/b.ics "), 1).color, 0xFF22C3E6u);
  EXPECT_EQ(newLinkedCalendar(QString(), QString(), 8).color, 0xFF6C8CFFu);
  // A name of spaces counts as no name, and the spaces around the address are cut off.
  const CalendarSource s = newLinkedCalendar(QStringLiteral("  "), QStringLiteral(" https://a/b.ics "), 1);
  EXPECT_EQ(s.name, QStringLiteral("New calendar"));
  EXPECT_EQ(s.url, QStringLiteral("https://a/b.ics"));
  EXPECT_EQ(s.kind, CalendarKind::ics);
  EXPECT_TRUE(s.enabled && s.alerts);
}

// The home directory is passed in, so the result for "~/" does not depend on the machine. A file
// address is percent-decoded, turning %20 into a space, while a pair of quotes with nothing inside
// gives an empty path.
TEST(ImportPaths, QuotesHomeAndFileAddresses) {
  struct Case {
    const char* typed;
    const char* path;
  };
  for (const Case& c : {Case{"\"/tmp/a b.ics\"", "/tmp/a b.ics"}, Case{"~/Downloads/c.ics", "/home/me/Downloads/c.ics"},
                        Case{"file:///tmp/a%20b.ics", "/tmp/a b.ics"}, Case{"  /x.ics ", "/x.ics"}, Case{"\"\"", ""}})
    EXPECT_EQ(importPath(QString::fromUtf8(c.typed), QStringLiteral("/home/me")), QString::fromUtf8(c.path)) << c.typed;
}

// The window is declared after fx and openers, so it is destroyed before them, while what the
// dialog was given still exists.
class CalendarsDialogTest : public testing::Test {
 protected:
  CalendarsDialogTest() {
    window.resize(1000, 800);
    window.show();
    dialog = CalendarsDialog::open(PageContext{.view = fx.context, .openers = &openers}, &window);
    ViewFixture::nextTurn();
  }
  CalendarSourcePtr source(const QString& name) const {
    for (const CalendarSourcePtr& s : fx.f.state->sources())
      if (s->name == name) return s;
    return nullptr;
  }
  // Adds the comparison itself, which counts 1 for an event of this source and 0 for another.
  int eventsOf(const QString& sourceId) const {
    int n = 0;
    for (const CalendarEventPtr& e : fx.f.state->events()) n += e->sourceId == sourceId;
    return n;
  }
  // Answers the next dialog with Accepted after typing `text` into its field `field`.
  void typeIntoNextDialog(const QString& field, const QString& text) {
    // The hook runs after this helper has returned, so it holds copies of both strings. A dialog
    // without the field is left as it is.
    fx.presenter.onDialog = [field, text](QDialog* d) {
      if (auto* edit = d->findChild<QLineEdit*>(field)) edit->setText(text);
    };
    fx.presenter.answer(int(QDialog::Accepted));
  }
  // The file is closed when f goes out of scope, so its bytes are written out before the import
  // opens the path.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }

  ViewFixture fx;
  FakeOpeners openers;
  QTemporaryDir dir;
  QWidget window;
  CalendarsDialog* dialog = nullptr;
};

TEST_F(CalendarsDialogTest, TheLocalRowCyclesColourAndHasNoSyncOrRemove) {
  ASSERT_EQ(dialog->rows().size(), 1);
  const CalendarSourceRow local = dialog->rows().first();
  EXPECT_FALSE(local.linked);
  EXPECT_EQ(local.line, QStringLiteral("On this device · 0 events"));
  // Puts a known colour into the stored source, so the one step of the cycle has a definite
  // result, 0xFF6C8CFF.
  fx.state().sourceById(QStringLiteral("local"))->color = 0xFF94A3B8;
  dialog->cycleColor(QStringLiteral("local"));
  EXPECT_EQ(fx.state().sourceById(QStringLiteral("local"))->color, 0xFF6C8CFFu);
  dialog->toggleAlerts(QStringLiteral("local"));
  dialog->setEnabled(QStringLiteral("local"), false);
  EXPECT_FALSE(fx.state().sourceById(QStringLiteral("local"))->alerts);
  EXPECT_FALSE(fx.state().sourceById(QStringLiteral("local"))->enabled);
  auto* row = dialog->findChild<CalendarSourceRowView*>(QStringLiteral("source.local"));
  ASSERT_TRUE(row);
  // Both buttons exist in the local row too; they are hidden there, not left out.
  EXPECT_FALSE(row->findChild<QWidget*>(QStringLiteral("sync"))->isVisible());
  EXPECT_FALSE(row->findChild<QWidget*>(QStringLiteral("remove"))->isVisible());
}

TEST_F(CalendarsDialogTest, LinkingAnAddressTakesTheFeedsNameAndAFailureShowsInItsRow) {
  LoopbackHttpServer server;
  server.route(QStringLiteral("/team.ics"), {.body = ics("Team rota", 2)});
  // The address must be scripted before link() shows its dialog.
  typeIntoNextDialog(QStringLiteral("linkUrl"), server.url(QStringLiteral("/team.ics")).toString());
  await(dialog->link());
  ViewFixture::nextTurn();
  const CalendarSourcePtr team = source(QStringLiteral("Team rota"));
  ASSERT_TRUE(team);
  // The local calendar was the one source before this, so the new link takes the colour for 1.
  EXPECT_EQ(team->color, 0xFF22C3E6u);
  EXPECT_EQ(eventsOf(team->id), 2);
  EXPECT_TRUE(dialog->syncing().isEmpty());
  EXPECT_EQ(dialog->rows().last().line, QStringLiteral("Synced now · 2 events"));

  typeIntoNextDialog(QStringLiteral("linkUrl"), server.url(QStringLiteral("/missing.ics")).toString());
  await(dialog->link());
  ViewFixture::nextTurn();
  // A failed first fetch still leaves the calendar linked. No feed name arrived, so it keeps the
  // default name, and its row carries the error.
  EXPECT_EQ(dialog->rows().last().name, QStringLiteral("New calendar"));
  EXPECT_EQ(dialog->rows().last().line, QStringLiteral("⚠ HTTP 404"));
  EXPECT_TRUE(dialog->rows().last().lineIsError);

  // An empty address links nothing.
  typeIntoNextDialog(QStringLiteral("linkUrl"), QStringLiteral("   "));
  await(dialog->link());
  // The local calendar, the team feed and the failed link make three; the blank address added
  // none.
  EXPECT_EQ(fx.state().sources().size(), 3);
}

TEST_F(CalendarsDialogTest, ImportingAFileTwiceLeavesItsEventsOnce) {
  const QString path = writeFile(QStringLiteral("three events.ics"), ics(nullptr, 3));
  for (int round = 0; round < 2; ++round) {
    // The file name contains a space and is typed in quotes, so the import also depends on
    // importPath() stripping them.
    typeIntoNextDialog(QStringLiteral("importPath"), QLatin1Char('"') + path + QLatin1Char('"'));
    // Answers are used in order: Accepted closes the path dialog, then this false goes to the
    // snack bar.
    fx.presenter.answer(false);
    await(dialog->importFile());
    EXPECT_EQ(fx.presenter.asked().last(), QStringLiteral("snackbar: Imported 3 events"));
  }
  // Both rounds carry the UIDs e0 to e2, so the second replaces the first and leaves 3 events, not
  // 6.
  EXPECT_EQ(eventsOf(QStringLiteral("local")), 3);
  EXPECT_TRUE(fx.presenter.scriptDone());
}

TEST_F(CalendarsDialogTest, FilesThatCannotBeTakenInSayImportFailed) {
  // The byte E9 is é in Latin-1, but followed by a line end it is not valid UTF-8.
  const QString latin1 = writeFile(QStringLiteral("latin1.ics"), QByteArray("BEGIN:VCALENDAR\r\nSUMMARY:Caf\xe9\r\n"));
  // A directory, a device that yields bytes without end, a missing file and a wrong encoding.
  // Reading /dev/zero to its end would not finish, so the import has to give up earlier.
  for (const QString& path : {dir.path(), QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("none.ics")), latin1}) {
    QString failure;
    // One hook serves both dialogs of a round: the first has the path field, the second has the
    // label with the reason.
    fx.presenter.onDialog = [&](QDialog* d) {
      if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("importPath"))) edit->setText(path);
      if (auto* text = d->findChild<QLabel*>(QStringLiteral("importFailedText"))) failure = text->text();
    };
    fx.presenter.answer(int(QDialog::Accepted));
    fx.presenter.dismiss();
    await(dialog->importFile());
    EXPECT_EQ(fx.presenter.asked().last(), QStringLiteral("dialog: importFailed")) << path.toStdString();
    EXPECT_FALSE(failure.isEmpty()) << path.toStdString();
  }
  EXPECT_EQ(eventsOf(QStringLiteral("local")), 0);
}

TEST_F(CalendarsDialogTest, RemoveActsAtOnceAndUndoBringsTheCalendarBackFetched) {
  LoopbackHttpServer server;
  server.route(QStringLiteral("/team.ics"), {.body = ics("Team rota", 2)});
  typeIntoNextDialog(QStringLiteral("linkUrl"), server.url(QStringLiteral("/team.ics")).toString());
  await(dialog->link());
  const CalendarSourcePtr team = source(QStringLiteral("Team rota"));
  ASSERT_TRUE(team);
  // A copy by value, since team points at an object shared with the state.
  const CalendarSource before = *team;
  fx.presenter.holdSnackbar();
  // Spawned and not awaited, so the test can look at the state while the snack bar is still held
  // open.
  spawn(dialog->remove(team->id), QStringLiteral("remove"));
  ViewFixture::nextTurn();
  EXPECT_FALSE(fx.state().sourceById(team->id));
  EXPECT_EQ(eventsOf(team->id), 0);
  ASSERT_TRUE(fx.presenter.snackbarShowing());
  fx.presenter.pressSnackbar();
  // Counted before the wait, so a higher number afterwards shows that undo fetched the feed again
  // instead of putting saved events back.
  const int requests = static_cast<int>(server.requests().size());
  EXPECT_TRUE(QTest::qWaitFor([&] { return eventsOf(team->id) == 2; }, 20000));
  const CalendarSourcePtr back = fx.state().sourceById(team->id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->url, before.url);
  EXPECT_EQ(back->color, before.color);
  EXPECT_EQ(eventsOf(team->id), 2);
  EXPECT_GT(server.requests().size(), requests);
}

}  // namespace
}  // namespace mp::test
