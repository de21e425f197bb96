#pragma once

#include "ui/kit/tappable.h"
#include "ui/theme/theme.h"

#include <optional>

namespace mp {

class Pill;

// A tile with a large tinted icon (52) over a centred one-line label; from a
// count of 1 the icon carries a red count badge.
class GridShortcut : public Tappable {
  Q_OBJECT

 public:
  GridShortcut(const Theme& theme, const QString& icon, const QString& label, std::function<void()> onTap,
               std::optional<Argb> color = std::nullopt, int count = 0, QWidget* parent = nullptr);

  // The badge, or null below a count of 1.
  Pill* badge() const { return _badge; }

 private:
  Pill* _badge = nullptr;
};

}  // namespace mp
