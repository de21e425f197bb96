#pragma once

#include "core/habits/tip.h"
#include "ui/theme/theme.h"

#include <QFrame>

#include <functional>

namespace mp {

// One suggestion in a lightly tinted box: its icon, title and text, with
// "No thanks" and the apply button under them at the right.
class TipTile : public QFrame {
  Q_OBJECT

 public:
  TipTile(const Theme& theme, const Tip& tip, std::function<void()> onApply, std::function<void()> onNo,
          QWidget* parent = nullptr);
};

}  // namespace mp
