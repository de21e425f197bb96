/*
 * Takes an update from the release check through download and checksum comparison to the
 * installer. check() fills _info through checkRelease() and, in "auto" mode, goes on to
 * download(), which sets _file and hands over to the quiet install; otherwise download() and
 * install() wait to be called. _stage is the state they share: it turns away calls that come
 * during a download or an install. The methods are coroutines, so other code can run at each
 * suspension, and what was tested before one may no longer hold after it.
 */
#include "core/updater/updater.h"

#include "core/async/spawn.h"
#include "core/net/http_client.h"
#include "core/net/http_error.h"
#include "core/ports/browser_opener.h"
#include "core/ports/full_screen_test.h"
#include "core/ports/update_installer.h"
#include "core/time/clock.h"
#include "core/updater/checksum_text.h"
#include "core/updater/compare_versions.h"
#include "core/updater/release_answer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace mp {
namespace {

const char* const kNoChecksum =
    "This release has no checksum yet, so it was not installed. It will be tried again later.";
const char* const kDamaged = "The download was damaged (checksum mismatch). It will be tried again later.";
const char* const kCannotUpdateItself = "This copy can't update itself.";

constexpr Duration kApiTimeout = seconds(20);
constexpr Duration kChecksumTimeout = seconds(20);
constexpr Duration kHeadTimeout = seconds(30);
constexpr Duration kBodyGap = seconds(60);
constexpr qint64 kMaxChecksumBytes = 1024 * 1024;
constexpr qint64 kMaxPackageBytes = 4LL * 1024 * 1024 * 1024;

// A download attempt that got an answer other than 200.
class StatusFailure : public std::runtime_error {
 public:
  // A type of its own lets download() tell a refused request, which gets the "try again" sentence,
  // from a damaged file.
  explicit StatusFailure(int status) : std::runtime_error("HTTP " + std::to_string(status)) {}
};

// `base` with `path` appended to its own path; `path` is already percent-encoded.
QUrl withPath(QUrl base, const QString& path) {
  QString joined = base.path(QUrl::FullyEncoded);
  while (joined.endsWith(u'/')) joined.chop(1);
  // The default mode would take the text as decoded and escape its percent signs a second time.
  base.setPath(joined + path, QUrl::TolerantMode);
  return base;
}

// A slash is escaped as well, so a piece stays one path segment.
QString encoded(const QString& piece) { return QString::fromLatin1(QUrl::toPercentEncoding(piece)); }

// The last path component of an asset's name, so it never leaves the download folder.
QString lastComponent(const QString& name) {
  // lastIndexOf() gives -1 when there is no separator, so a plain name is returned whole from
  // position 0.
  const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  return name.mid(cut + 1);
}

bool preparePrivateFolder(const QString& folder) {
  // mkpath() also succeeds when the folder already exists, so the checks below look at what is
  // really there, and the permissions are narrowed on an old folder too.
  if (!QDir().mkpath(folder)) return false;
  const QFileInfo info(folder);
  if (info.isSymLink() || !info.isDir()) return false;
  return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

Updater::Updater(HttpClient& http, UpdaterSetup setup, UpdaterPorts ports)
    : _http(http), _setup(std::move(setup)), _ports(std::move(ports)) {}

Updater::~Updater() = default;

void Updater::start() {
  _checks.start(kFirstCheck, [this] {
    spawn(check(), QStringLiteral("update check"));
    // The periodic timer is armed when the first check begins, so the second one comes 6 hours
    // after the first.
    _checks.startPeriodic(kCheckEvery, [this] { spawn(check(), QStringLiteral("update check")); });
  });
}

QByteArray Updater::userAgent() const { return "MirelPindle/" + _setup.runningVersion.toUtf8(); }

QUrl Updater::latestReleasePage() const {
  return withPath(_setup.webBase,
                  u'/' + encoded(_setup.owner) + u'/' + encoded(_setup.repository) + QStringLiteral("/releases/latest"));
}

void Updater::setStage(UpdateStage stage) {
  _stage = stage;
  emit changed();
}

void Updater::fail(const QString& sentence) {
  // Set before the stage, so that listeners woken by changed() already find the sentence.
  _error = sentence;
  setStage(UpdateStage::failed);
}

QCoro::Task<> Updater::check(bool manual) {
  if (_stage == UpdateStage::downloading || _stage == UpdateStage::installing) co_return;
  // The mode is asked anew at every check, so a changed setting counts without a restart; a manual
  // check ignores "off".
  if (!manual && _ports.updateMode && _ports.updateMode() == u"off") co_return;
  _error.reset();
  setStage(UpdateStage::checking);
  bool downloadNext = false;
  try {
    downloadNext = co_await checkRelease();
  } catch (const std::exception& e) {
    fail(QString::fromUtf8(e.what()));
    co_return;
  }
  // Outside the try, since download() turns the failures of its attempts into stage `failed`
  // itself.
  if (downloadNext) co_await download();
}

QCoro::Task<bool> Updater::checkRelease() {
  const QString path = QStringLiteral("/repos/") + encoded(_setup.owner) + u'/' + encoded(_setup.repository) +
                       QStringLiteral("/releases/latest");
  HttpRequest request{
      .url = withPath(_setup.apiBase, path),
      .headers = {{"Accept", "application/vnd.github+json"}, {"User-Agent", userAgent()}},
      .deadline = kApiTimeout,
  };
  auto sent = _http.send(std::move(request));
  const HttpResponse response = co_await std::move(sent);
  // Noted for an answer of any status; a request that throws leaves the earlier time.
  _lastCheck = Clock::instance().now();

  if (response.status == 404) {  // nothing published yet
    setStage(UpdateStage::upToDate);
    co_return false;
  }
  if (response.status != 200)
    throw std::runtime_error("Update check failed (HTTP " + std::to_string(response.status) + ")");

  const ReleaseAnswer answer = readReleaseAnswer(response.body);
  // Below 1 covers both the same and an older version. The earlier _info is dropped so that no
  // outdated offer remains.
  if (answer.tag.isEmpty() || compareVersions(answer.tag, _setup.runningVersion) < 1) {
    _info.reset();
    setStage(UpdateStage::upToDate);
    co_return false;
  }
  const QString version = withoutVPrefix(answer.tag);

  auto sourcesOf = [this](const ReleaseAsset& asset) {
    QList<UpdateSource> sources;
    // The order matters, because sources are tried as listed: the API address first, then the
    // browser address.
    if (asset.apiUrl)
      sources.append({*asset.apiUrl, {{"User-Agent", userAgent()}, {"Accept", "application/octet-stream"}}});
    if (asset.browserUrl) sources.append({*asset.browserUrl, {{"User-Agent", userAgent()}}});
    return sources;
  };

  UpdateInfo info{.version = version, .notes = answer.notes, .pageUrl = answer.pageUrl.value_or(latestReleasePage())};
  // A release without a package is still announced, but has no downloadUrl, so download() returns
  // at once.
  if (answer.package) {
    info.downloadUrl = answer.package->browserUrl;
    info.sources = sourcesOf(*answer.package);
    info.fileName = answer.package->name;

    QList<UpdateSource> checksumSources;
    if (answer.checksums) checksumSources = sourcesOf(*answer.checksums);
    // Last, so it is asked only when the release's own checksum file gave no usable text. Version
    // 1.5.0 is looked for at /download/SHA256SUMS-1.5.0.txt.
    checksumSources.append(
        {withPath(_setup.downloadSite, QStringLiteral("/download/SHA256SUMS-") + encoded(version) + QStringLiteral(".txt")),
         {{"User-Agent", userAgent()}}});
    auto fetched = fetchChecksums(checksumSources, answer.package->name);
    // May stay empty: the release is then still shown as available, and download() refuses it with
    // kNoChecksum.
    info.sha256 = co_await std::move(fetched);
  }
  _info = std::move(info);
  setStage(UpdateStage::available);
  co_return _ports.updateMode && _ports.updateMode() == u"auto" && _info->downloadUrl;
}

// The parameters are taken by value so that the coroutine owns them while it is suspended.
QCoro::Task<std::optional<QString>> Updater::fetchChecksums(QList<UpdateSource> sources, QString fileName) {
  for (const UpdateSource& source : sources) {
    HttpResponse response;
    try {
      HttpRequest request{.url = source.url, .headers = source.headers, .deadline = kChecksumTimeout,
                          .maxBodyBytes = kMaxChecksumBytes};
      auto sent = _http.send(std::move(request));
      response = co_await std::move(sent);
    } catch (const std::exception&) {
      continue;  // the next source may answer
    }
    if (response.status != 200) continue;
    const QString text = decodeChecksumText(response.body, response.header("Content-Type"));
    if (text.trimmed().isEmpty()) continue;
    // The first text that is not blank settles it: if it has no line for `fileName`, the result is
    // empty and later sources are not asked.
    co_return checksumFor(text, fileName);
  }
  co_return std::nullopt;
}

QCoro::Task<> Updater::download() {
  if (!_info || !_info->downloadUrl) co_return;
  if (_stage == UpdateStage::downloading || _stage == UpdateStage::installing) co_return;
  _progress = 0;
  _notifiedProgress = 0;
  // Forgotten before the new attempt, so that downloadedFile() doesn't name an earlier package
  // meanwhile.
  _file.reset();
  setStage(UpdateStage::downloading);

  const UpdateInfo info = *_info;
  if (!preparePrivateFolder(_setup.downloadFolder)) {
    fail(QStringLiteral("The update could not be saved."));
    co_return;
  }
  const QString target = QDir(_setup.downloadFolder).filePath(lastComponent(info.fileName.value_or(QString())));
  // Tested before any request, so a package that could not be verified is not fetched at all.
  if (!info.sha256) {
    fail(QString::fromLatin1(kNoChecksum));
    co_return;
  }

  QList<UpdateSource> attempts = info.sources;
  if (attempts.isEmpty()) attempts.append({*info.downloadUrl, {{"User-Agent", userAgent()}}});
  // Sources A and B become A, B, A, B, so the other source gets its turn before one is repeated.
  attempts += attempts;  // each source twice, in turn

  QString lastFailure;
  bool unreachable = false;
  for (const UpdateSource& attempt : attempts) {
    try {
      auto fetched = downloadTo(target, attempt, *info.sha256);
      co_await std::move(fetched);
      _file = target;
      setStage(UpdateStage::ready);
      if (_ports.updateMode && _ports.updateMode() == u"auto") installWhenQuiet();
      co_return;
    } catch (const StatusFailure& e) {
      lastFailure = QString::fromUtf8(e.what());
      unreachable = true;
    } catch (const HttpError& e) {
      using K = HttpError::Kind;
      // Overwritten by each failure, so the sentence shown at the end follows the last attempt
      // alone.
      unreachable = e.kind() == K::network || e.kind() == K::timedOut || e.kind() == K::stalled;
      lastFailure = e.kind() == K::network  ? QStringLiteral("no connection")
                    : unreachable           ? QStringLiteral("timed out")
                                            : QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
      lastFailure = QString::fromUtf8(e.what());
      unreachable = false;
    }
    // Both go back to 0: with the mark left at 0.6, onProgress() would stay silent until the next
    // attempt reached 0.61.
    _progress = 0;
    _notifiedProgress = 0;
    emit changed();
  }
  fail(unreachable ? QStringLiteral("Couldn't download the update right now (") + lastFailure +
                         QStringLiteral("). It will try again by itself.")
                   : lastFailure);
}

QCoro::Task<> Updater::downloadTo(QString target, UpdateSource source, QString sha256) {
  QFile::remove(target);  // a link left there is replaced, never followed
  HttpRequest request{
      .url = source.url,
      .headers = source.headers,
      // No total deadline: a slow line may take long; a dead one goes quiet.
      .deadline = days(365),
      .inactivity = kBodyGap,
      .headDeadline = kHeadTimeout,
      .maxBodyBytes = kMaxPackageBytes,
      .saveTo = target,
      .progress =
          [this](qint64 received, qint64 total) {
            onProgress(received, total);
            return true;
          },
  };
  auto sent = _http.send(std::move(request));
  const HttpResponse response = co_await std::move(sent);
  if (response.status != 200) {
    QFile::remove(target);
    throw StatusFailure(response.status);
  }
  // Compared as text, so case counts; checksumFor() has already lower-cased the expected digest. A
  // mismatch removes the file before throwing, so _file is never set to it.
  if (QString::fromLatin1(response.sha256Hex) != sha256) {
    QFile::remove(target);
    throw std::runtime_error(kDamaged);
  }
}

void Updater::onProgress(qint64 received, qint64 total) {
  // Without a known total there is no fraction to show, so the progress stays as it was.
  if (total <= 0) return;
  _progress = std::clamp(static_cast<double>(received) / static_cast<double>(total), 0.0, 1.0);
  // The second condition announces the end even after a smaller step, such as from 0.995 to 1.0.
  if (_progress - _notifiedProgress >= 0.01 || (_progress == 1.0 && _notifiedProgress < 1.0)) {
    _notifiedProgress = _progress;
    emit changed();
  }
}

QCoro::Task<> Updater::install() { return installNow(false); }

QCoro::Task<> Updater::installNow(bool quiet) {
  if (_stage == UpdateStage::downloading || _stage == UpdateStage::installing) co_return;
  if (!_ports.installer || !_ports.installer->canUpdateItself()) {
    // Without a user's request no browser is opened; the quiet path reports the failure instead.
    if (quiet) {
      fail(QString::fromLatin1(kCannotUpdateItself));
    } else {
      co_await openReleasePage();
    }
    co_return;
  }
  // The file may have been deleted since the download. After fetching it again this call ends: in
  // "auto" mode download() starts the quiet install itself, otherwise the stage stays at `ready`.
  if (!_file || !QFileInfo::exists(*_file) || !_info || !_info->sha256) {
    co_await download();
    co_return;
  }
  setStage(UpdateStage::installing);
  try {
    // Pending state is written before the installer starts; if that throws, nothing is installed
    // and the stage becomes `failed`.
    if (_ports.flush) {
      auto flushed = _ports.flush();
      co_await std::move(flushed);
    }
    auto installed = _ports.installer->install(*_file, _info->version, *_info->sha256);
    co_await std::move(installed);
  } catch (const std::exception& e) {
    fail(QString::fromUtf8(e.what()));
  }
}

void Updater::installWhenQuiet() {
  // Ends the retries of an earlier download before a new round begins.
  _quietRetry.stop();
  spawn(tryQuietInstall(), QStringLiteral("update install"));
  // The timer is needed only while the first try has left the package waiting.
  if (_stage == UpdateStage::ready)
    _quietRetry.startPeriodic(kQuietRetry, [this] { spawn(tryQuietInstall(), QStringLiteral("update install")); });
}

QCoro::Task<> Updater::tryQuietInstall() {
  // Keeps a timer tick from starting a second try while the full-screen question is still
  // unanswered.
  if (_quietTrying) co_return;
  if (_stage != UpdateStage::ready) {
    _quietRetry.stop();
    co_return;
  }
  // Returns with the timer still running, so the install is tried again at a later tick.
  if (_ports.alertActive && _ports.alertActive()) co_return;
  _quietTrying = true;
  bool gaming = false;
  if (_ports.fullScreen) {
    try {
      auto asked = _ports.fullScreen->fullScreenInFront();
      gaming = co_await std::move(asked);
    } catch (const std::exception&) {
      // A desktop that can't answer doesn't hold the update back.
      gaming = false;
    }
  }
  // Cleared before the tests below, so that an early return doesn't block the next tick.
  _quietTrying = false;
  // The answer took a while: look again before starting.
  if (gaming || _stage != UpdateStage::ready || (_ports.alertActive && _ports.alertActive())) co_return;
  _quietRetry.stop();
  co_await installNow(true);
}

QCoro::Task<> Updater::openReleasePage() {
  const QUrl page = _info ? _info->pageUrl : latestReleasePage();
  if (!_ports.browser) co_return;
  auto opened = _ports.browser->open(page);
  co_await std::move(opened);
}

}  // namespace mp
