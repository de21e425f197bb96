#pragma once

#include "core/records/record_ptrs.h"

#include <QComboBox>

#include <functional>

namespace mp {

// A drop-down of the alert profiles in their stored order, each labelled with
// its name (as plain text) and valued with its id. A stored id that names no
// profile shows the first profile without writing it. Choosing a profile calls
// `onPick` with its id. A refresh leaves an open list alone.
class ProfilePicker : public QComboBox {
  Q_OBJECT

 public:
  explicit ProfilePicker(std::function<void(const QString& id)> onPick, QWidget* parent = nullptr);

  void setValues(const QList<AlertProfilePtr>& profiles, const QString& id);
  bool isOpen() const;

  void showPopup() override;
  void hidePopup() override;

 private:
  std::function<void(const QString&)> _onPick;
  bool _open = false;
};

}  // namespace mp
