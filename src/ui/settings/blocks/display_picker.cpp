/*
 * Offers the connected displays in a combo box and passes the picked id to a callback. The display
 * list and the chosen id are stored separately, and each refill rebuilds the entries from both.
 * While the popup is open a new choice is only stored, so the list does not change under the user.
 */
#include "ui/settings/blocks/display_picker.h"

#include "core/ports/desktop_steps.h"
#include "core/logging/log_categories.h"
#include "ui/settings/blocks/block_snapshots.h"

#include <QSignalBlocker>

#include <exception>

namespace mp {

DisplayPicker::DisplayPicker(DesktopSteps* desktop, bool sameAsWidget,
                             std::function<void(const std::optional<QString>&)> onPick, QWidget* parent)
    : QComboBox(parent), _desktop(desktop), _sameAsWidget(sameAsWidget), _onPick(std::move(onPick)) {
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Qt emits activated only for a pick by the user, so showing a stored choice does not call back.
  connect(this, &QComboBox::activated, this, [this](int index) {
    const QVariant v = itemData(index);
    _onPick(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
  });
  fill();
}

void DisplayPicker::setChosen(const std::optional<QString>& id) {
  _chosen = id;
  if (!_open) fill();
}

void DisplayPicker::showPopup() {
  _open = true;
  QComboBox::showPopup();
}

void DisplayPicker::hidePopup() {
  QComboBox::hidePopup();
  _open = false;
}

void DisplayPicker::showEvent(QShowEvent* event) {
  QComboBox::showEvent(event);
  if (_read) return;
  // Set before the read, so a read that throws is not repeated at the next show.
  _read = true;
  if (_desktop) {
    try {
      _displays = _desktop->refreshDisplays();
    } catch (const std::exception& e) {
      // No list: only the entry for no display.
      qCWarning(lcTasks, "displays: %s", e.what());
    }
  }
  fill();
}

void DisplayPicker::fill() {
  const DisplayPickerSnapshot s = displayPickerSnapshot(_displays, _chosen, _sameAsWidget);
  const QSignalBlocker block(this);
  clear();
  for (const DisplayPickerEntry& e : s.entries) addItem(e.label, e.value ? QVariant(*e.value) : QVariant());
  setCurrentIndex(s.shown);
}

}  // namespace mp
