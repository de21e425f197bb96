/*
 * Builds the data section's page and runs its three actions, each a coroutine that a row starts
 * through spawn. The state is read and imported in the coroutine itself, while file work goes to
 * runInBackground; results come back through shared pointers, which a job can still write to when
 * the view is gone. Both exports end in saveExport. A restore goes through fixed stages: ask, read
 * and copy side by side, keep the copy, import, offer Undo. After a wait the view may have been
 * deleted, so a QPointer is checked before the view is used again.
 */
#include "ui/settings/data/data_view.h"

#include "core/async/background.h"
#include "core/async/spawn.h"
#include "core/calendar/ics_export.h"
#include "core/state/app_state.h"
#include "core/store/file_worker.h"
#include "core/time/clock.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/nav_row.h"
#include "ui/kit/presenter.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/settings/data/backup_files.h"
#include "ui/theme/theme_style.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace mp {

namespace {

QString errorText(const std::exception& e) { return QString::fromStdString(e.what()); }

// Where the export named `name` is written; runs off the UI thread.
QString writeExportNamed(const QString& name, const QByteArray& bytes) {
  // Finding the folder may create it and may throw, so it is part of the job, and its fault
  // reaches the caller just like a failed write.
  const QString path = QDir(exportFolder()).filePath(name);
  writeExportFile(path, bytes);
  return path;
}

// Writes the copy of the current data named `name` beside the exports under
// a temporary name, into `staged`, and says where it will be in `path`.
QCoro::Task<> stageRestoreCopy(std::shared_ptr<std::string> text, QString name,
                               std::shared_ptr<std::optional<StagedExportFile>> staged,
                               std::shared_ptr<QString> path) {
  // The staged file is built in place, since a QSaveFile can be neither copied nor moved; if its
  // constructor throws, staged stays empty.
  auto writing = runInBackground(
      [text, name, staged, path] {
        *path = QDir(exportFolder()).filePath(name);
        // fromRawData doesn't copy: the bytes stay in text, which the job's capture keeps alive.
        // The caller must not change that string until this task has ended.
        staged->emplace(*path, QByteArray::fromRawData(text->data(), static_cast<qsizetype>(text->size())));
      },
      QStringLiteral("restore copy"));
  co_await std::move(writing);
}

}  // namespace

DataView::DataView(const ViewContext& context, QWidget* parent) : QWidget(parent), _context(context) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(new SettingsTitle(t, QStringLiteral("Data & backup"), this));

  auto* group = new SettingsGroup(t, this);
  group->setObjectName(QStringLiteral("dataGroup"));
  auto* stored = new QWidget(group);
  stored->setObjectName(QStringLiteral("storedRow"));
  auto* storedColumn = new QVBoxLayout(stored);
  storedColumn->setContentsMargins(16, 12, 16, 12);
  storedColumn->setSpacing(2);
  auto* storedTitle = new QLabel(QStringLiteral("Stored on this device"), stored);
  storedTitle->setFont(themeFont(t, 15, 600));
  QLabel* folder = makeMutedLabel(t, t.text.bodySmall.size, stored);
  folder->setObjectName(QStringLiteral("dataFolder"));
  folder->setTextFormat(Qt::PlainText);
  folder->setText(QDir::toNativeSeparators(context.state->dataFolder()));
  folder->setWordWrap(true);
  folder->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  storedColumn->addWidget(storedTitle);
  storedColumn->addWidget(folder);
  group->add(stored);

  // The references captured here are good only during the constructor. The row's handler outlives
  // it, so it holds the member pointer and the pointer to the string literal by value.
  auto action = [&](const char* name, const char* icon, const char* title, const char* subtitle,
                    QCoro::Task<> (DataView::*run)(), const char* what) {
    auto* row = new NavRow(t, QString::fromLatin1(icon), QString::fromUtf8(title), QString::fromUtf8(subtitle),
                           std::nullopt, [this, run, what] { spawn((this->*run)(), QString::fromLatin1(what)); },
                           false, false, group);
    row->setObjectName(QString::fromLatin1(name));
    group->add(row);
  };
  action("exportBackup", "download", "Export full backup (.json)",
         "Reminders, notes, lists, profiles, settings and local events", &DataView::exportBackup, "backup");
  action("exportCalendar", "event", "Export calendar (.ics)", "Import into Google, Outlook, Apple or Samsung calendar",
         &DataView::exportCalendar, "calendar export");
  action("restore", "upload", "Restore from backup", "Replaces everything currently in the app", &DataView::restore,
         "restore");
  column->addWidget(group);
  column->addWidget(new SettingsHint(
      t,
      QStringLiteral("A backup is a copy of everything in Mirel Pindle on this device. To keep all your devices the "
                     "same, sign in under Account & sync."),
      this));
  column->addStretch(1);
}

QCoro::Task<> DataView::exportBackup() {
  const Time at = now();
  // The whole document is built before the first wait, so it shows the data at one moment; only
  // the writing is left to the job.
  const QByteArray bytes = QByteArray::fromStdString(_context.state->exportAllText(kBackupIndent));
  auto saving = saveExport(bytes, backupFileName(at), QStringLiteral("Couldn't save the backup: "));
  co_await std::move(saving);
}

QCoro::Task<> DataView::exportCalendar() {
  const Time at = now();
  AppState& state = *_context.state;
  QList<CalendarEvent> events;
  for (const CalendarEventPtr& e : state.events())
    if (e->sourceId == QLatin1String("local")) events.append(*e);
  QList<Reminder> reminders;
  for (const ReminderPtr& r : state.liveReminders()) reminders.append(*r);
  const QByteArray bytes = exportIcs(events, reminders).toUtf8();
  auto saving = saveExport(bytes, calendarFileName(at), QStringLiteral("Couldn't save the calendar: "));
  co_await std::move(saving);
}

// A fault doesn't leave this coroutine but ends up in the message after the failure prefix, as in
// "Couldn't save the calendar: There is no Downloads or Documents folder." The arguments are taken
// by value because they must last across the waits.
QCoro::Task<> DataView::saveExport(QByteArray bytes, QString name, QString failure) {
  QPointer<DataView> self(this);
  auto path = std::make_shared<QString>();
  QString told;
  try {
    auto writing = runInBackground([bytes = std::move(bytes), name, path] { *path = writeExportNamed(name, bytes); },
                                   QStringLiteral("export"));
    co_await std::move(writing);
    told = QStringLiteral("Saved to ") + *path;
  } catch (const std::exception& e) {
    told = failure + errorText(e);
  }
  // The write has already succeeded or failed by now; with the view gone, only the message is
  // dropped.
  if (!self) co_return;
  auto telling = toast(told);
  co_await std::move(telling);
}

QCoro::Task<> DataView::restore() {
  QPointer<DataView> self(this);
  Presenter* presenter = _context.presenter;
  AppState* state = _context.state;
  auto asking = presenter->prompt(this, PromptRequest{.title = QStringLiteral("Restore backup"),
                                                      .hint = QStringLiteral("Full path to MirelPindle-backup-….json"),
                                                      .okLabel = QStringLiteral("Restore"),
                                                      .cancelLabel = QStringLiteral("Cancel")});
  const std::optional<QString> typed = co_await std::move(asking);
  if (!self || !typed) co_return;
  const QString path = restorePath(*typed);
  // Spaces alone or a bare pair of quotes come back empty and end the restore without a message,
  // as cancelling does.
  if (path.isEmpty()) co_return;

  // Read and parsed off the UI thread: a backup may be large. Meanwhile the
  // copy of the current data is made and written under a temporary name.
  auto backup = std::make_shared<Json>();
  auto reading = runInBackground([path, backup] { *backup = readBackupFile(path); }, QStringLiteral("restore read"));
  auto changedMeanwhile = std::make_shared<bool>(false);
  // Watched from before the export below, so a change made after it is noticed while the two jobs
  // run. With the view as context, Qt drops the connection itself if the view is deleted.
  const QMetaObject::Connection watching =
      connect(state, &AppState::changed, this, [changedMeanwhile] { *changedMeanwhile = true; });
  const QString copyName = beforeRestoreFileName(now());
  auto text = std::make_shared<std::string>(state->exportAllText(kBackupIndent));
  auto staged = std::make_shared<std::optional<StagedExportFile>>();
  auto copyPath = std::make_shared<QString>();
  std::optional<QString> copyFailure;
  auto staging = stageRestoreCopy(text, copyName, staged, copyPath);
  std::optional<QString> failure;
  // Both tasks are waited for, each with its own fault, even when the first one fails: the staging
  // job reads text and fills staged, and the code below changes both.
  try {
    co_await std::move(reading);
  } catch (const std::exception& e) {
    failure = errorText(e);
  }
  try {
    co_await std::move(staging);
  } catch (const std::exception& e) {
    copyFailure = errorText(e);
  }
  if (!self) co_return;
  disconnect(watching);

  // The copy takes its name only once the file passed its checks; without
  // it nothing is imported. It holds the data as it is when the import starts.
  QString copy;
  // A change during the wait makes the first copy stale. It is dropped unkept and made afresh
  // under the same name, and the first try's fault no longer counts. After a failed read no copy
  // is needed.
  if (!failure && *changedMeanwhile) {
    staged->reset();
    *text = state->exportAllText(kBackupIndent);
    copyFailure.reset();
    try {
      auto restaging = stageRestoreCopy(text, copyName, staged, copyPath);
      co_await std::move(restaging);
    } catch (const std::exception& e) {
      copyFailure = errorText(e);
    }
    if (!self) co_return;
  }
  if (!failure && !copyFailure) {
    try {
      // Keeping blocks, so it runs in the background too. copy is set only once it has succeeded,
      // so Undo has a complete file to read.
      auto keeping = runInBackground([staged] { (*staged)->keep(); }, QStringLiteral("restore copy"));
      co_await std::move(keeping);
      copy = *copyPath;
    } catch (const std::exception& e) {
      copyFailure = errorText(e);
    }
    if (!self) co_return;
  }
  // A copy not kept is removed here.
  staged->reset();
  // A fault in the chosen file is told before one in the copy; either of them skips the import.
  if (!failure && copyFailure) failure = QStringLiteral("Couldn't keep a copy of the current data: ") + *copyFailure;
  text.reset();
  if (!failure) {
    try {
      state->importAll(*backup);
    } catch (const std::exception& e) {
      failure = errorText(e);
    }
  }
  // A large document's tree takes a while to free.
  FileWorker::instance().discard(std::move(*backup));
  backup.reset();
  if (failure) {
    auto telling = toast(QStringLiteral("Restore failed: ") + *failure);
    co_await std::move(telling);
    co_return;
  }
  auto offering = presenter->snackbar(
      this, SnackRequest{.text = QStringLiteral("Backup restored"), .action = QStringLiteral("Undo"), .waits = true});
  const bool undo = co_await std::move(offering);
  // The kept copy stays beside the exports whether or not Undo is pressed.
  if (!undo || !self) co_return;
  // Undo restores the copy written above, as any backup is restored.
  auto before = std::make_shared<Json>();
  std::optional<QString> undoFailure;
  try {
    auto reading = runInBackground([copy, before] { *before = readBackupFile(copy); }, QStringLiteral("restore undo"));
    co_await std::move(reading);
    // If the view went away while the copy was read, the restore stands and nothing is undone.
    if (!self) co_return;
    state->importAll(*before);
    FileWorker::instance().discard(std::move(*before));
  } catch (const std::exception& e) {
    undoFailure = errorText(e);
  }
  if (!self) co_return;
  // A failed undo names the copy's path, so the user can still restore it by hand like any other
  // backup.
  auto telling = toast(undoFailure ? QStringLiteral("Undo failed: ") + *undoFailure + QStringLiteral(" The copy is at ") + copy
                                   : QStringLiteral("Restore undone"));
  co_await std::move(telling);
}

QCoro::Task<> DataView::toast(QString text) {
  auto telling = _context.presenter->snackbar(this, SnackRequest{.text = std::move(text)});
  co_await std::move(telling);
}

}  // namespace mp
