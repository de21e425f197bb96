// The full backup and the restore of the data section over the data folder
// of a long-used installation (10,000 reminders, 5,000 notes, 2,000 events):
// the backup is exportAll, the one-space-indented text and the whole-file
// write into Downloads; the restore reads that file, parses and checks it,
// writes the copy of the current data, imports it and re-plans the alerts.
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/loaded_page.h"
#include "ui/settings/data/backup_files.h"
#include "ui/settings/data/data_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

bench::LoadedPage& backupSetup() {
  static bench::LoadedPage s;
  return s;
}

DataView& dataView() {
  static DataView view(backupSetup().context.view);
  return view;
}

void BM_BackupExport(benchmark::State& run) {
  DataView& view = dataView();
  for (auto _ : run) {
    backupSetup().presenter.answer(false);  // the "Saved to" snack bar
    test::await(view.exportBackup());
  }
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  const QStringList files = QDir(folder).entryList({QStringLiteral("MirelPindle-backup-*")}, QDir::Files);
  run.counters["bytes"] = files.isEmpty() ? 0 : static_cast<double>(QFileInfo(QDir(folder).filePath(files.first())).size());
}
BENCHMARK(BM_BackupExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BackupRestore(benchmark::State& run) {
  DataView& view = dataView();
  const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("mp-bench-backup.json"));
  writeExportFile(path, backupText(backupSetup().state->exportAll()));
  for (auto _ : run) {
    backupSetup().presenter.answer(path);   // the typed path
    backupSetup().presenter.answer(false);  // "Backup restored", not undone
    test::await(view.restore());
  }
  QFile::remove(path);
}
BENCHMARK(BM_BackupRestore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

