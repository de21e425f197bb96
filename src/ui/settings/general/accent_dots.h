#pragma once

#include "ui/settings/general/general_snapshot.h"

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace mp {

// The accent palette as a wrapping line of round dots; the stored colour's dot
// carries a check mark. Tapping a dot calls `onPick` with its colour, even the
// marked one. Each dot's objectName is its colour as "#AARRGGBB".
class AccentDots : public QWidget {
  Q_OBJECT

 public:
  explicit AccentDots(std::function<void(Argb)> onPick, QWidget* parent = nullptr);

  void setDots(const QList<AccentDot>& dots);
  QAbstractButton* dot(Argb color) const;

 private:
  std::function<void(Argb)> _onPick;
  QList<QAbstractButton*> _dots;
};

}  // namespace mp
