#pragma once

#include "core/time/scheduler.h"
#include "core/time/time.h"
#include "core/updater/update_info.h"
#include "core/updater/update_stage.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace mp {

class BrowserOpener;
class FullScreenTest;
class HttpClient;
class UpdateInstaller;

// Where releases are published and fetched from, and where downloads go.
struct UpdaterSetup {
  // The code-hosting service's API (releases) and web (release pages) addresses.
  QUrl apiBase = QUrl(QStringLiteral("https://api.github.com"));
  QUrl webBase = QUrl(QStringLiteral("https://github.com"));
  QString owner;
  QString repository;
  // The maker's download site: the last source of a release's checksums.
  QUrl downloadSite;
  // The user's own cache folder for downloads; created 0700.
  QString downloadFolder;
  QString runningVersion = QStringLiteral(MP_VERSION);
};

// What the updater reaches of the program and the desktop; none is owned.
struct UpdaterPorts {
  // The `updateMode` setting now: "auto", "ask" or "off".
  std::function<QString()> updateMode;
  // Whether an alert is active.
  std::function<bool()> alertActive;
  // Writes out every pending change of the state.
  std::function<QCoro::Task<>()> flush;
  FullScreenTest* fullScreen = nullptr;
  BrowserOpener* browser = nullptr;
  // Null: this copy cannot update itself.
  UpdateInstaller* installer = nullptr;
};

// Finds out whether a newer release exists, downloads its package, checks it
// against the published SHA-256 and has it installed. Every failure ends in
// stage `failed` with a sentence in `error`. Listeners hear of every change of
// stage, info and progress (in steps of at least 1 %).
class Updater : public QObject {
  Q_OBJECT

 public:
  static constexpr Duration kFirstCheck = seconds(70);
  static constexpr Duration kCheckEvery = seconds(21600);
  static constexpr Duration kQuietRetry = seconds(60);

  Updater(HttpClient& http, UpdaterSetup setup, UpdaterPorts ports);
  ~Updater() override;

  // Checks automatically 70 s from now and then every 6 hours.
  void start();
  // Nothing while downloading or installing; an automatic check nothing while
  // `updateMode` is "off". In "auto" mode a found release is downloaded.
  QCoro::Task<> check(bool manual = false);
  // Downloads the package of `info`, trying each source twice in turn.
  QCoro::Task<> download();
  // Installs the downloaded package (downloads it first when it is missing); a
  // copy that cannot update itself opens the release page instead.
  QCoro::Task<> install();
  // The release page of `info`, else the repository's latest-release page.
  QCoro::Task<> openReleasePage();

  UpdateStage stage() const { return _stage; }
  const std::optional<UpdateInfo>& info() const { return _info; }
  double progress() const { return _progress; }
  const std::optional<QString>& error() const { return _error; }
  const std::optional<Time>& lastCheck() const { return _lastCheck; }
  // The verified package, once downloaded.
  const std::optional<QString>& downloadedFile() const { return _file; }

 signals:
  void changed();

 private:
  QCoro::Task<bool> checkRelease();
  QCoro::Task<std::optional<QString>> fetchChecksums(QList<UpdateSource> sources, QString fileName);
  QCoro::Task<> downloadTo(QString target, UpdateSource source, QString sha256);
  QCoro::Task<> installNow(bool quiet);
  void installWhenQuiet();
  QCoro::Task<> tryQuietInstall();
  void onProgress(qint64 received, qint64 total);
  void setStage(UpdateStage stage);
  void fail(const QString& sentence);
  QUrl latestReleasePage() const;
  QByteArray userAgent() const;

  HttpClient& _http;
  const UpdaterSetup _setup;
  const UpdaterPorts _ports;

  UpdateStage _stage = UpdateStage::idle;
  std::optional<UpdateInfo> _info;
  double _progress = 0;
  double _notifiedProgress = 0;
  std::optional<QString> _error;
  std::optional<Time> _lastCheck;
  std::optional<QString> _file;
  Timer _checks;
  Timer _quietRetry;
  bool _quietTrying = false;
};

}  // namespace mp
