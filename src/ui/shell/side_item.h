#pragma once

#include "ui/kit/tappable.h"
#include "ui/shell/main_window_snapshot.h"
#include "ui/theme/theme.h"

class QLabel;

namespace mp {

class ElidedLabel;
class Pill;

// One section in the side bar: its icon (filled and in the primary colour
// when shown), its title (bold when shown) and, above 0, a count pill.
class SideItem : public Tappable {
  Q_OBJECT

 public:
  SideItem(const Theme& theme, std::function<void()> onTap, QWidget* parent = nullptr);
  void apply(const NavEntry& entry);
  QString title() const;
  // The count shown, 0 without a pill.
  int count() const { return _count; }
  bool chosen() const { return _chosen; }

 private:
  Theme _theme;
  QLabel* _icon;
  ElidedLabel* _title;
  Pill* _pill = nullptr;
  int _count = -1;
  bool _chosen = false;
  QString _iconName;
};

}  // namespace mp
