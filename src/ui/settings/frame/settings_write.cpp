#include "ui/settings/frame/settings_write.h"

#include "core/settings/settings.h"
#include "core/state/app_state.h"

namespace mp {

void SettingsWrite::operator()(const std::function<void(Settings&)>& change, SettingsEffects effects) const {
  _context.state->updateSettings(change);
  (void)effects;
}

}  // namespace mp
