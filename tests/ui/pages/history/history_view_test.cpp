/*
 * Runs the real History page on a real app state, with scripted answers in place of the user.
 * Tests change the state or work the page's controls, then read the result from the page's
 * snapshot, the state, the presenter's log or the files written. Answers must be queued before the
 * call that asks for them, and a change to the state needs one turn of the event loop before the
 * page is read. The last test compares nothing and saves pictures of the page in both themes.
 */
#include "ui/pages/history/history_view.h"

#include "core/records/history_entry.h"
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/await.h"
#include "support/fakes/fake_openers.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/qt_presenter.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace mp;

namespace {

// The macro has to be a string literal, because it is joined to "/gallery" at compile time.
const QString kGallery = QStringLiteral(MP_TEST_BINARY_DIR "/gallery");

class HistoryPageTest : public ::testing::Test {
 protected:
  // Returns a page that has been shown and given one turn of the event loop, so its snapshot can
  // be read at once.
  std::unique_ptr<HistoryPage> open(int width = 900) {
    auto page = std::make_unique<HistoryPage>(PageContext{
        .view = v.context,
        .openers = &openers,
        .go = [this](const QString& request) { went.append(request); },
    });
    // Points exports into the temporary home instead of the user's own folders. Neither folder
    // exists until a test creates it.
    page->setExportFolders({.downloads = [this] { return downloads; }, .documents = [this] { return documents; }});
    page->resize(width, 800);
    page->show();
    test::ViewFixture::nextTurn();
    return page;
  }
  // Adding a reminder also writes a history entry, so tests use this to fill the list. The
  // returned pointer can be passed on to complete or delete the reminder.
  ReminderPtr add(const char* title) {
    auto r = std::make_shared<Reminder>(Reminder{.title = QString::fromUtf8(title)});
    v.state().upsertReminder(r);
    return r;
  }
  QStringList shownTitles(const HistoryPage& page) {
    QStringList out;
    for (const HistoryRow& r : page.snapshot().rows)
      if (r.type == HistoryRow::Type::entry) out.append(r.text);
    return out;
  }

  test::ViewFixture v;
  test::FakeOpeners openers;
  QStringList went;
  // Has to stay above the two paths, which are built from it. The folder is removed with the
  // fixture.
  QTemporaryDir home;
  QString downloads = home.path() + QStringLiteral("/Downloads");
  QString documents = home.path() + QStringLiteral("/Documents");
};

TEST_F(HistoryPageTest, CompletingAReminderElsewhereShowsItsRowAtOnce) {
  const ReminderPtr walk = add("Walk the dog");
  auto page = open();
  // The change comes after the page is open, so the page has to notice it without being told. Row
  // 0 is the day heading, which makes row 1 the newest entry.
  v.state().completeReminder(walk);
  test::ViewFixture::nextTurn();
  ASSERT_FALSE(page->snapshot().rows.isEmpty());
  EXPECT_EQ(page->snapshot().rows[1].text, "Walk the dog");
  EXPECT_TRUE(page->snapshot().rows[1].subtitle.startsWith("Done · "));
}

TEST_F(HistoryPageTest, SearchAndChipsNarrowTheListAndTheCount) {
  add("Walk the dog");
  add("Buy milk");
  auto page = open();
  auto* search = page->findChild<QLineEdit*>("historySearch");
  QTest::keyClicks(search, "milk");
  EXPECT_EQ(shownTitles(*page), QStringList{"Buy milk"});
  EXPECT_EQ(page->findChild<QLabel*>("historyCount")->text(), "1");
  // The chip works together with the search: no deleted entry contains "milk", so the list is
  // empty. Going back to All brings "Buy milk" back alone, as the search text stays.
  page->findChild<QPushButton*>("chip.Deleted")->click();
  EXPECT_EQ(page->snapshot().emptyTitle, "No matches");
  EXPECT_TRUE(page->findChild<QPushButton*>("chip.Deleted")->isChecked());
  EXPECT_FALSE(page->findChild<QPushButton*>("chip.All")->isChecked());
  page->findChild<QPushButton*>("chip.All")->click();
  EXPECT_EQ(shownTitles(*page), QStringList{"Buy milk"});
  EXPECT_EQ(search->text(), "milk");
}

TEST_F(HistoryPageTest, ExportWritesEveryEntryToDownloadsElseDocuments) {
  add("Walk the dog");
  add("Buy milk");
  auto page = open();
  QDir().mkpath(downloads);
  QDir().mkpath(documents);
  const int count = static_cast<int>(v.state().history().size());
  // The name carries the time to the minute and is worked out once, so the clock must not reach
  // another minute before the last export.
  const QString name = historyExportName(now());

  v.presenter.answer(false);
  test::await(page->exportCsv());
  EXPECT_EQ(v.presenter.asked().last(),
            QStringLiteral("snackbar: Saved %1 entries to %2/%3").arg(count).arg(downloads, name));
  QFile file(downloads + QLatin1Char('/') + name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), historyCsv(v.state().history()));

  // With Downloads gone, the export has to fall back to Documents.
  QDir(downloads).removeRecursively();
  v.presenter.answer(false);
  test::await(page->exportCsv());
  EXPECT_TRUE(QFile::exists(documents + QLatin1Char('/') + name));

  // A name that cannot be written (a folder stands there): said so, and no
  // half-written file stays beside it.
  QFile::remove(documents + QLatin1Char('/') + name);
  QDir().mkpath(documents + QLatin1Char('/') + name);
  v.presenter.answer(false);
  test::await(page->exportCsv());
  EXPECT_EQ(v.presenter.asked().last(), "snackbar: Couldn't save the history export.");
  // The folder blocking the name is not counted, as only files are listed; hidden ones are
  // included so that a temporary file would show.
  EXPECT_TRUE(QDir(documents).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(HistoryPageTest, TheEntryDialogActsOnTheRecordFoundNow) {
  const ReminderPtr walk = add("Walk the dog");
  v.state().deleteReminder(walk);
  auto page = open();
  // The newest entry comes first, so front() is the deletion and not the adding before it.
  const HistoryEntryPtr deleted = v.state().history().front();
  ASSERT_EQ(deleted->kind, "deleted");

  v.presenter.answer(10);  // "Restore it"
  test::await(page->openEntry(deleted));
  EXPECT_EQ(v.presenter.asked().last(), "dialog: historyEntry");
  EXPECT_FALSE(v.state().reminders().front()->deleted);
  EXPECT_EQ(v.state().history().front()->kind, "restored");

  // The same old entry is opened again, but its reminder is now live, so "Open" applies where
  // "Restore it" did before.
  v.presenter.answer(12);  // "Open"
  test::await(page->openEntry(deleted));
  EXPECT_EQ(openers.calls, QStringList{"reminder " + walk->id});

  v.presenter.answer(10);  // "Restore it" once it is no longer in the bin: nothing
  // Restoring would log a "restored" entry, so an unchanged size shows that nothing was done.
  const auto before = v.state().history().size();
  test::await(page->openEntry(deleted));
  EXPECT_EQ(v.state().history().size(), before);
}

TEST_F(HistoryPageTest, TheMenuKeepsClearsAndAsksFirst) {
  add("Walk the dog");
  auto page = open();
  v.presenter.answer(QStringLiteral("keep:30"));
  test::await(page->openMenu());
  EXPECT_EQ(v.state().settings().historyKeepDays, 30);

  // Two answers: the first picks from the menu, the second refuses the question that follows, so
  // the history must survive.
  v.presenter.answer(QStringLiteral("clear"));
  v.presenter.answer(false);
  test::await(page->openMenu());
  EXPECT_FALSE(v.state().history().isEmpty());
  EXPECT_EQ(v.presenter.asked().last(), "confirm: Clear all history?");

  v.presenter.answer(QStringLiteral("clear"));
  v.presenter.answer(true);
  test::await(page->openMenu());
  EXPECT_TRUE(v.state().history().isEmpty());
  test::ViewFixture::nextTurn();
  // "Nothing yet" rather than "No matches" means the history is really empty, with no hidden entry
  // left behind.
  EXPECT_EQ(page->snapshot().emptyTitle, "Nothing yet");
}

// Writes four pictures, two themes at two widths, such as history_dark_420.png. The test fails
// only if one cannot be saved; how they look is left to the eye.
TEST(HistoryGallery, BothThemesWideNarrowAndTheDialog) {
  QDir().mkpath(kGallery);
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    test::ViewFixture v;
    v.theme = buildTheme(Settings{}, b);
    // The style applies to the whole application, so it is set before the page is built.
    applyTheme(*qApp, v.theme);
    QtPresenter presenter(v.theme);
    v.context.presenter = &presenter;
    auto walk = std::make_shared<Reminder>(Reminder{.title = "Walk the dog"});
    v.state().upsertReminder(walk);
    v.state().completeReminder(walk);
    // The two-line detail gives the picture a row whose line break has to be folded into one line.
    v.state().log(QStringLiteral("missed"), QStringLiteral("Dentist at 3"), {.detail = QStringLiteral("Dr. Weber\nRoom 4")});
    v.state().log(QStringLiteral("email"), QStringLiteral("Invoice from the garage"), {});
    v.state().log(QStringLiteral("ai"), QStringLiteral("What is due this week?"), {});
    for (const int width : {900, 420}) {
      HistoryPage page(PageContext{.view = v.context});
      page.resize(width, 640);
      page.show();
      test::ViewFixture::nextTurn();
      const QString path = kGallery + QStringLiteral("/history_%1_%2.png").arg(tag).arg(width);
      ASSERT_TRUE(page.grab().save(path)) << path.toStdString();
    }
  }
}

}  // namespace
