#pragma once

#include "ui/kit/tappable.h"
#include "ui/theme/theme.h"

#include <optional>

namespace mp {

class Pill;

// An outlined chip (radius 14, surface colour) with a tinted icon, a label and,
// above 0, a solid count pill; the colour (default primary) tints both.
class ShortcutChip : public Tappable {
  Q_OBJECT

 public:
  ShortcutChip(const Theme& theme, const QString& icon, const QString& label, std::function<void()> onTap,
               int count = 0, std::optional<Argb> color = std::nullopt, QWidget* parent = nullptr);

  // The count pill, or null when the count is 0 or less.
  Pill* pill() const { return _pill; }

 private:
  Pill* _pill = nullptr;
};

}  // namespace mp
