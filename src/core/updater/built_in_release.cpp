/*
 * Builds the updater's setup from addresses and names fixed at compile time; runningVersion is not
 * set here and so keeps the struct's default, MP_VERSION.
 */
#include "core/updater/built_in_release.h"

#include "core/sync/account_server_address.h"

namespace mp {

UpdaterSetup builtInReleaseSetup(QString downloadFolder) {
  return UpdaterSetup{
      .apiBase = QUrl(QStringLiteral(MP_RELEASE_API)),
      .webBase = QUrl(QStringLiteral(MP_RELEASE_WEB)),
      .owner = QStringLiteral(MP_RELEASE_OWNER),
      .repository = QStringLiteral(MP_RELEASE_REPOSITORY),
      .downloadSite = QUrl(builtInAccountServer()),
      .downloadFolder = std::move(downloadFolder),
  };
}

// Both parts are needed, since together they form the /repos/<owner>/<repository> path.
bool updatesItself(const UpdaterSetup& setup) { return !setup.owner.isEmpty() && !setup.repository.isEmpty(); }

}  // namespace mp
