/*
 * Adapts the updater to the banner's interface, keeping no copy: each question reads the updater
 * anew, and its change signal is passed on so the banner knows when to ask.
 */
#include "app/updater_offer.h"

#include "core/async/spawn.h"
#include "core/updater/updater.h"

namespace mp {

UpdaterOffer::UpdaterOffer(Updater& updater, QObject* parent) : UpdateOffer(parent), _updater(updater) {
  connect(&updater, &Updater::changed, this, &UpdateOffer::changed);
}

bool UpdaterOffer::available() const { return _updater.stage() == UpdateStage::available; }

std::optional<QString> UpdaterOffer::version() const {
  if (!_updater.info()) return std::nullopt;
  return _updater.info()->version;
}

void UpdaterOffer::download() { spawn(_updater.download(), QStringLiteral("update download")); }

}  // namespace mp
