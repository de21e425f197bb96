#pragma once

#include "ui/shell/main_window_snapshot.h"
#include "ui/theme/theme.h"

#include <QAbstractButton>

namespace mp {

// An entry of the rail or of the bottom bar: the icon on a rounded
// indicator when chosen, the title under it when it is shown.
class StackedNavItem : public QAbstractButton {
  Q_OBJECT

 public:
  StackedNavItem(const Theme& theme, QWidget* parent = nullptr);
  void apply(const NavEntry& entry);
  const NavEntry& entry() const { return _entry; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {40, 52}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Theme _theme;
  NavEntry _entry;
};

}  // namespace mp
