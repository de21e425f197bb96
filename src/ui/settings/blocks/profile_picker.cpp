/*
 * Lists the alert profiles in a combo box and reports the picked id. Values pushed in by a refresh
 * are dropped while the popup is open and otherwise change only what differs.
 */
#include "ui/settings/blocks/profile_picker.h"

#include "core/records/alert_profile.h"
#include "ui/settings/blocks/block_snapshots.h"

#include <QSignalBlocker>

namespace mp {

ProfilePicker::ProfilePicker(std::function<void(const QString&)> onPick, QWidget* parent)
    : QComboBox(parent), _onPick(std::move(onPick)) {
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  connect(this, &QComboBox::activated, this, [this](int index) {
    const QString id = itemData(index).toString();
    if (!id.isEmpty()) _onPick(id);
  });
}

bool ProfilePicker::isOpen() const { return _open; }

void ProfilePicker::showPopup() {
  _open = true;
  QComboBox::showPopup();
}

void ProfilePicker::hidePopup() {
  QComboBox::hidePopup();
  _open = false;
}

void ProfilePicker::setValues(const QList<AlertProfilePtr>& profiles, const QString& id) {
  if (_open) return;
  const QSignalBlocker block(this);
  // Unequal counts end the comparison before profiles[i] could run out of range. A changed name,
  // id or order forces a rebuild.
  bool same = count() == profiles.size();
  for (int i = 0; same && i < count(); ++i)
    same = itemData(i).toString() == profiles[i]->id && itemText(i) == profiles[i]->name;
  if (!same) {
    clear();
    // Combo items are plain text.
    for (const AlertProfilePtr& p : profiles) addItem(p->name, p->id);
  }
  const std::optional<QString> shown = shownProfileId(profiles, id);
  // Index -1 leaves nothing selected, which happens when there are no profiles.
  setCurrentIndex(shown ? findData(*shown) : -1);
}

}  // namespace mp
