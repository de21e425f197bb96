/*
 * Wraps a SwitchTile in a row's margins, passing its toggles on to the callback and new values
 * down to it; the tile alone holds the on/off state.
 */
#include "ui/settings/blocks/settings_switch.h"

#include "ui/kit/switch_tile.h"

#include <QVBoxLayout>

namespace mp {

SettingsSwitch::SettingsSwitch(const Theme& theme, std::function<void(bool)> onChange, QWidget* parent)
    : QWidget(parent), _tile(new SwitchTile(theme, this)), _onChange(std::move(onChange)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 4, 16, 4);
  column->addWidget(_tile);
  connect(_tile, &SwitchTile::toggled, this, [this](bool on) { _onChange(on); });
}

void SettingsSwitch::setValues(const QString& label, bool on, const QString& subtitle) {
  _tile->setValues(label, subtitle, on);
  // The row itself is named too, not just its tile.
  setAccessibleName(label);
}

bool SettingsSwitch::isOn() const { return _tile->isOn(); }

}  // namespace mp
