// The data section writing its exports into a temporary home's Downloads
// folder and restoring backups: every restore that fails leaves each stored
// document byte for byte as it was.
#include "ui/settings/data/data_view.h"

#include "core/state/app_state.h"
#include "support/await.h"
#include "support/fakes/scripted_presenter.h"
#include "support/qstring_printer.h"
#include "support/state_fixture.h"
#include "support/state_items.h"
#include "ui/settings/data/backup_files.h"
#include "ui/theme/theme.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>

using namespace mp;
using namespace mp::test;

namespace {

// The clock's start, and the source of the file names expected below: 20260307-0905 for a backup,
// 20260307-090500 for the copy made before a restore, and 20260307 for the calendar.
const Time kSevenMarch = Time::fromLocal(2026, 3, 7, 9, 5);

// A file that cannot be opened reads as empty, so tests that need the file to exist check that
// separately.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folder as well. A failed ASSERT leaves only this helper, so the calling test
// goes on with the failure recorded.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// Lists live reminders only, in the state's own order, so a deleted one does not appear.
QStringList titlesOf(const AppState& state) {
  QStringList titles;
  for (const ReminderPtr& r : state.liveReminders()) titles.append(r->title);
  return titles;
}

// Each test starts with one reminder and one event already on disk, and with HOME pointing at an
// empty temporary folder, so that Downloads and Documents resolve inside it.
class DataSectionTest : public ::testing::Test {
 protected:
  DataSectionTest() : _oldHome(qgetenv("HOME")) {
    // Set before the view exists, so no export can reach the real home of whoever runs the tests.
    qputenv("HOME", home.path().toUtf8());
    loadUnseeded(f);
    state().upsertReminder(std::make_shared<Reminder>(Reminder{.title = QStringLiteral("Pay rent"),
                                                               .due = Time::fromLocal(2026, 3, 9, 10, 0)}));
    state().upsertEvent(std::make_shared<CalendarEvent>(CalendarEvent{
        .title = QStringLiteral("Dentist"), .start = Time::fromLocal(2026, 3, 10, 14, 0),
        .end = Time::fromLocal(2026, 3, 10, 15, 0)}));
    // Puts both items on disk, so later comparisons start from a settled data folder.
    f.flush();
    context = {.state = f.state.get(), .presenter = &presenter, .theme = &theme};
    view = std::make_unique<DataView>(context);
  }
  ~DataSectionTest() override {
    // The view goes while HOME still names the temporary folder; only then is the old value put
    // back.
    view.reset();
    qputenv("HOME", _oldHome);
  }

  AppState& state() { return *f.state; }
  QString downloads() const { return home.filePath(QStringLiteral("Downloads")); }

  // Every stored file of the data folder and its bytes.
  std::map<QString, QByteArray> stored() {
    // Without this, a write still pending could land between two snapshots and look like a change
    // made by the restore.
    f.flush();
    std::map<QString, QByteArray> files;
    // Hidden files are included, so a leftover temporary file counts as a difference too. Since
    // the map is keyed by path, added, removed and renamed files show up as well as changed bytes.
    QDirIterator it(f.folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      files[path] = fileBytes(path);
    }
    return files;
  }

  // Restores from `typed`, answering the snack bars with `undo`.
  void restoreFrom(const QString& typed, bool undo = false) {
    // Answers are used in the order they are queued: first the path prompt, then the snack bar
    // that reports the result. An accepted undo raises a second snack bar, which needs a false of
    // its own.
    presenter.answer(typed);
    presenter.answer(undo);
    if (undo) presenter.answer(false);
    await(view->restore());
  }
  // Searches from the newest entry backwards, because prompts and snack bars share one log. The
  // prefix "snackbar: " is 10 characters long, hence mid(10).
  QString lastSnack() const {
    for (qsizetype i = presenter.asked().size() - 1; i >= 0; --i)
      if (presenter.asked()[i].startsWith(QStringLiteral("snackbar: "))) return presenter.asked()[i].mid(10);
    return QStringLiteral("<none>");
  }

  // Members are destroyed in reverse order, so the folder, state, theme and presenter declared
  // here all outlive the view that uses them.
  QTemporaryDir home;
  StateFixture f{kSevenMarch};
  Theme theme = buildTheme(Settings{}, Brightness::dark);
  ScriptedPresenter presenter;
  ViewContext context;
  std::unique_ptr<DataView> view;

 private:
  QByteArray _oldHome;
};

TEST_F(DataSectionTest, TheBackupIsNamedByTheMinuteIndentedByOneSpaceAndForTheUserAlone) {
  // Declines the action offered by the snack bar that follows the export.
  presenter.answer(false);
  await(view->exportBackup());
  const QString path = downloads() + QStringLiteral("/MirelPindle-backup-20260307-0905.json");
  EXPECT_EQ(lastSnack(), QStringLiteral("Saved to ") + path);
  ASSERT_TRUE(QFileInfo(path).isFile());
  const QByteArray text = fileBytes(path);
  // Compared as text, because parsing would lose what is being checked: the one-space indent and
  // app coming before version.
  EXPECT_TRUE(text.startsWith("{\n \"app\": \"Mirel Pindle\",\n \"version\"")) << text.left(60).toStdString();
  const Json written = parseJson(text);
  EXPECT_EQ(written["reminders"], state().exportAll()["reminders"]);
  struct stat info {};
  // Asks the system for the mode bits directly; masking with 0777 drops the file type and leaves
  // the permissions, which must be read and write for the owner and nothing for anyone else.
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// exportAllText must give exactly the text that dumping the whole document gives. The records hold
// quotes, line breaks, a tab, a non-ASCII letter and an event with a source, so that a difference
// in escaping or in the fields written would show.
TEST_F(DataSectionTest, TheBackupTextIsTheDocumentIndentedRecordByRecord) {
  state().upsertEvent(std::make_shared<CalendarEvent>(CalendarEvent{
      .sourceId = QStringLiteral("linked-1"), .title = QStringLiteral("Linked match")}));
  state().upsertReminder(std::make_shared<Reminder>(
      Reminder{.title = QStringLiteral("Zürich \"quote\"\nsecond line"), .notes = QStringLiteral("tab\there")}));
  state().upsertNote(std::make_shared<Note>(Note{.title = QStringLiteral("Ideas"), .body = QStringLiteral("one\ntwo")}));
  for (const int indent : {1, 2}) {
    EXPECT_EQ(state().exportAllText(indent), dumpPretty(state().exportAll(), indent)) << indent;
  }
}

TEST_F(DataSectionTest, ASecondBackupInTheSameMinuteReplacesTheFirst) {
  presenter.answer(false);
  await(view->exportBackup());
  // 09:05:00 plus 40 seconds is still 09:05, so the second backup gets the same name. The reminder
  // added next tells which of the two was kept.
  f.time.advance(seconds(40));
  state().upsertReminder(std::make_shared<Reminder>(Reminder{.title = QStringLiteral("Water plants")}));
  presenter.answer(false);
  await(view->exportBackup());
  const QStringList files = QDir(downloads()).entryList(QDir::Files);
  EXPECT_EQ(files, QStringList{QStringLiteral("MirelPindle-backup-20260307-0905.json")});
  EXPECT_TRUE(fileBytes(downloads() + QLatin1Char('/') + files.value(0)).contains("Water plants"));
}

TEST_F(DataSectionTest, TheCalendarExportIsNamedByTheDayAndHoldsLocalEventsAndLiveReminders) {
  // An event with a sourceId came from a linked calendar and stays out of the export, unlike
  // Dentist, which has none.
  state().upsertEvent(std::make_shared<CalendarEvent>(CalendarEvent{
      .sourceId = QStringLiteral("linked-1"), .title = QStringLiteral("Linked match"),
      .start = Time::fromLocal(2026, 3, 11, 18, 0), .end = Time::fromLocal(2026, 3, 11, 20, 0)}));
  auto binned = std::make_shared<Reminder>(Reminder{.title = QStringLiteral("Old chore"),
                                                    .due = Time::fromLocal(2026, 3, 8, 9, 0)});
  state().upsertReminder(binned);
  // The reminder is added and then deleted, so it must be missing because it is no longer live,
  // not because it never existed.
  state().deleteReminder(binned);
  presenter.answer(false);
  await(view->exportCalendar());
  const QString path = downloads() + QStringLiteral("/MirelPindle-20260307.ics");
  EXPECT_EQ(lastSnack(), QStringLiteral("Saved to ") + path);
  const QByteArray ics = fileBytes(path);
  EXPECT_TRUE(ics.contains("SUMMARY:Dentist"));
  EXPECT_TRUE(ics.contains("SUMMARY:Pay rent"));
  EXPECT_FALSE(ics.contains("Linked match"));
  EXPECT_FALSE(ics.contains("Old chore"));
}

TEST_F(DataSectionTest, AnExportThatCannotBeWrittenSaysSo) {
  // The same name taken by a folder: the file cannot be written.
  QDir().mkpath(downloads() + QStringLiteral("/MirelPindle-backup-20260307-0905.json"));
  presenter.answer(false);
  await(view->exportBackup());
  // Only the start is compared; the reason after it is left open.
  EXPECT_TRUE(lastSnack().startsWith(QStringLiteral("Couldn't save the backup: "))) << lastSnack().toStdString();

  // Neither Downloads nor Documents can be a folder.
  QDir(downloads()).removeRecursively();
  // A plain file under the folder's name keeps the folder from being created. With Documents
  // blocked the same way, there is no place left to fall back to.
  writeBytes(downloads(), "a file");
  writeBytes(home.filePath(QStringLiteral("Documents")), "a file");
  presenter.answer(false);
  await(view->exportCalendar());
  EXPECT_EQ(lastSnack(), QStringLiteral("Couldn't save the calendar: There is no Downloads or Documents folder."));
}

TEST_F(DataSectionTest, TheBackupGoesToDocumentsWhenDownloadsCannotBeMade) {
  // Only Downloads is blocked here, so the export has to move on to Documents and create it, since
  // the temporary home starts without one.
  writeBytes(downloads(), "a file");
  presenter.answer(false);
  await(view->exportBackup());
  EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("Documents/MirelPindle-backup-20260307-0905.json"))))
      << lastSnack().toStdString();
}

// Runs inputs that fail at different points, from the path through the file's kind and size to its
// JSON and its shape, and after each one compares both the data folder and the state in memory
// with what was there before.
TEST_F(DataSectionTest, ARestoreThatFailsChangesNothing) {
  const QString other = home.filePath(QStringLiteral("other.json"));
  // The name begins with the right one, so a check that only looked at the start would accept it.
  writeBytes(other, R"({"app": "Mirel Pindle Pro", "reminders": []})");
  const QString array = home.filePath(QStringLiteral("array.json"));
  // The right app name is present but one level too deep: the top of a backup must be an object.
  writeBytes(array, R"([{"app": "Mirel Pindle"}])");
  const QString damaged = home.filePath(QStringLiteral("damaged.json"));
  writeBytes(damaged, R"({"app": "Mirel Pindle", "reminders": [)");
  const QString noApp = home.filePath(QStringLiteral("no-app.json"));
  writeBytes(noApp, R"({"reminders": []})");
  const QString wrongShape = home.filePath(QStringLiteral("wrong-shape.json"));
  // The only input that passes the check of the app name and then fails in the import itself,
  // after the copy of the current data has been made.
  writeBytes(wrongShape, R"({"app": "Mirel Pindle", "reminders": {"not": "a list"}})");
  const QString fifo = home.filePath(QStringLiteral("pipe.json"));
  // An ordinary open for reading on a pipe waits until someone writes to it, so the restore has to
  // turn it down by its kind or this case would hang.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString huge = home.filePath(QStringLiteral("huge.json"));
  {
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(300LL * 1024 * 1024));  // sparse: no disk is used
  }
  const QString folder = home.filePath(QStringLiteral("a folder"));
  QDir().mkpath(folder);

  struct Case {
    QString typed;
    QString told;  // after "Restore failed: "; empty: only the prefix is checked
  };
  // The second row wraps the first path in quotes and spaces. Getting the same message, and not
  // the one about a missing file, shows that the path was unwrapped and the file was read.
  const Case cases[] = {
      {other, QStringLiteral("Not a Mirel Pindle backup")},
      {QStringLiteral(" \"") + other + QStringLiteral("\" "), QStringLiteral("Not a Mirel Pindle backup")},
      {noApp, QStringLiteral("Not a Mirel Pindle backup")},
      {array, QStringLiteral("The file does not hold a backup.")},
      {damaged, QStringLiteral("The file is not readable JSON.")},
      {wrongShape, {}},
      {home.filePath(QStringLiteral("missing.json")), QStringLiteral("There is no file at that path.")},
      {fifo, QStringLiteral("That is not a file.")},
      {folder, QStringLiteral("That is not a file.")},
      {huge, QStringLiteral("The file is larger than 256 MiB.")},
  };
  // Taken once and compared after every case, so a small change made by one of them cannot become
  // the starting point of the next.
  const std::map<QString, QByteArray> before = stored();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    restoreFrom(c.typed);
    EXPECT_TRUE(lastSnack().startsWith(QStringLiteral("Restore failed: "))) << lastSnack().toStdString();
    if (!c.told.isEmpty()) {
      EXPECT_EQ(lastSnack(), QStringLiteral("Restore failed: ") + c.told);
    }
    EXPECT_TRUE(stored() == before);
    // The files could be unchanged while the loaded state was not, so the reminders in memory are
    // checked too.
    EXPECT_EQ(titlesOf(state()), QStringList{QStringLiteral("Pay rent")});
  }
  // Only a file that passed its checks leads to a copy of the current data,
  // and the copies made while the others were read left nothing behind.
  EXPECT_EQ(QDir(downloads()).entryList(QStringList{QStringLiteral("*before-restore*")}, QDir::Files).size(), 1);
  // Counting every file, hidden ones included, shows that the copy from the wrongShape case is the
  // only thing in the folder.
  EXPECT_EQ(QDir(downloads()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(DataSectionTest, CancellingOrTypingNothingStopsQuietly) {
  const std::map<QString, QByteArray> before = stored();
  presenter.dismiss();
  await(view->restore());
  // Only quotes and spaces, so nothing is left once they are stripped, and it counts the same as
  // typing nothing.
  presenter.answer(QStringLiteral("  \"\"  "));
  await(view->restore());
  // The whole log is compared, which also proves that no snack bar appeared.
  EXPECT_EQ(presenter.asked(), (QStringList{QStringLiteral("prompt: Restore backup"),
                                            QStringLiteral("prompt: Restore backup")}));
  EXPECT_TRUE(stored() == before);
}

TEST_F(DataSectionTest, AQuotedPathWithSpacesIsRestored) {
  Json backup = state().exportAll();
  // Replaces the list in an otherwise complete export, so the reminder titles alone tell whether
  // the file was imported.
  backup["reminders"] = Json::array({Reminder{.title = QStringLiteral("From the backup")}.toJson()});
  const QString path = home.filePath(QStringLiteral("my backups/March backup.json"));
  writeBytes(path, backupText(backup));
  // Spaces before the opening quote and a line break after the closing one have to be removed,
  // while the spaces inside the path must stay.
  restoreFrom(QStringLiteral("  \"") + path + QStringLiteral("\"\n"));
  EXPECT_EQ(lastSnack(), QStringLiteral("Backup restored"));
  EXPECT_EQ(titlesOf(state()), QStringList{QStringLiteral("From the backup")});
}

TEST_F(DataSectionTest, ABackupWithoutRemindersEmptiesThemAndUndoBringsThemBack) {
  const QString path = home.filePath(QStringLiteral("bare.json"));
  // A missing reminders part means an empty list; it does not mean that the present reminders are
  // kept.
  writeBytes(path, R"({"app": "Mirel Pindle", "version": 7})");
  restoreFrom(path, true);
  EXPECT_TRUE(presenter.asked().contains(QStringLiteral("snackbar: Backup restored")));
  // The copy's name carries seconds, unlike an exported backup, which stops at the minute.
  const QString copy = downloads() + QStringLiteral("/MirelPindle-before-restore-20260307-090500.json");
  ASSERT_TRUE(QFileInfo(copy).isFile());
  // The copy holds the same personal data as a backup, so neither the group nor others may read
  // it.
  EXPECT_EQ(QFileInfo(copy).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  EXPECT_TRUE(fileBytes(copy).contains("Pay rent"));
  EXPECT_EQ(lastSnack(), QStringLiteral("Restore undone"));
  EXPECT_EQ(titlesOf(state()), QStringList{QStringLiteral("Pay rent")});
}

TEST_F(DataSectionTest, ABackupWithoutRemindersLeavesThemEmptyWhenNotUndone) {
  const QString path = home.filePath(QStringLiteral("bare.json"));
  writeBytes(path, R"({"app": "Mirel Pindle"})");
  restoreFrom(path);
  EXPECT_EQ(lastSnack(), QStringLiteral("Backup restored"));
  EXPECT_TRUE(titlesOf(state()).isEmpty());
  // The document is read from the stored data, so the restore's writes have to be finished first.
  f.flush();
  EXPECT_TRUE(f.document(QStringLiteral("reminders")).empty()) << f.document(QStringLiteral("reminders")).dump();
}

TEST_F(DataSectionTest, AnExportedBackupRestoresWhatItHeld) {
  presenter.answer(false);
  await(view->exportBackup());
  const Json exported = state().exportAll();
  // Loops over a copy of the list, because deleting reminders may change the list that the state
  // holds.
  for (const ReminderPtr& r : QList<ReminderPtr>(state().reminders())) state().deleteReminder(r);
  state().upsertReminder(std::make_shared<Reminder>(Reminder{.title = QStringLiteral("Added later")}));
  restoreFrom(downloads() + QStringLiteral("/MirelPindle-backup-20260307-0905.json"));
  EXPECT_EQ(lastSnack(), QStringLiteral("Backup restored"));
  const Json restored = state().exportAll();
  // Compares the parts one by one, so that a failure names the part that did not come back.
  for (const char* part : {"settings", "profiles", "lists", "reminders", "notes", "sources", "events", "shopping"})
    EXPECT_EQ(restored[part], exported[part]) << part;
}

TEST_F(DataSectionTest, TheCopyHoldsAChangeMadeWhileTheBackupWasRead) {
  const QString path = home.filePath(QStringLiteral("bare.json"));
  writeBytes(path, R"({"app": "Mirel Pindle"})");
  // Runs at the first turn of the event loop: the restore is reading by then.
  QTimer::singleShot(0, view.get(), [this] {
    state().upsertReminder(std::make_shared<Reminder>(Reminder{.title = QStringLiteral("Added meanwhile")}));
  });
  restoreFrom(path, true);
  EXPECT_TRUE(presenter.asked().contains(QStringLiteral("snackbar: Backup restored")));
  const QString name = QStringLiteral("MirelPindle-before-restore-20260307-090500.json");
  EXPECT_TRUE(fileBytes(downloads() + QLatin1Char('/') + name).contains("Added meanwhile"));
  // A copy begun before the change must not stay beside the final one, even as a hidden file.
  EXPECT_EQ(QDir(downloads()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
  EXPECT_EQ(lastSnack(), QStringLiteral("Restore undone"));
  // Undo returns to the moment just before the import and not to the start of the restore, so the
  // late reminder comes back too.
  EXPECT_EQ(titlesOf(state()), (QStringList{QStringLiteral("Pay rent"), QStringLiteral("Added meanwhile")}));
}

// The copy is what makes an undo possible, so when it cannot be written the restore has to stop
// before it touches the data, even though the backup itself is valid.
TEST_F(DataSectionTest, WithoutRoomForTheCopyNothingIsImported) {
  const QString path = home.filePath(QStringLiteral("bare.json"));
  writeBytes(path, R"({"app": "Mirel Pindle"})");
  writeBytes(downloads(), "a file");
  writeBytes(home.filePath(QStringLiteral("Documents")), "a file");
  const std::map<QString, QByteArray> before = stored();
  restoreFrom(path);
  EXPECT_EQ(lastSnack(),
            QStringLiteral("Restore failed: Couldn't keep a copy of the current data: There is no Downloads or "
                           "Documents folder."));
  EXPECT_TRUE(stored() == before);
}

}  // namespace
