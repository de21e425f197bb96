#pragma once

#include "core/ports/desktop_steps.h"

#include <QComboBox>

#include <functional>
#include <optional>

namespace mp {

// A drop-down of the connected displays. The first entry stands for no
// display: "Same as widget" where that is what none means here, else
// "Primary display". A chosen display that is not connected now shows that
// first entry. Choosing an entry calls `onPick` with its id, or none for the
// first. The display list is read anew each time the picker is first shown
// (each visit of its section); without a desktop only the first entry shows.
class DisplayPicker : public QComboBox {
  Q_OBJECT

 public:
  DisplayPicker(DesktopSteps* desktop, bool sameAsWidget,
                std::function<void(const std::optional<QString>& id)> onPick, QWidget* parent = nullptr);

  void setChosen(const std::optional<QString>& id);

  void showPopup() override;
  void hidePopup() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void fill();

  DesktopSteps* _desktop;
  bool _sameAsWidget;
  std::function<void(const std::optional<QString>&)> _onPick;
  std::optional<QString> _chosen;
  QList<DesktopDisplay> _displays;
  bool _read = false;
  bool _open = false;
};

}  // namespace mp
