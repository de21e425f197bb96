#pragma once

#include "ui/shell/main_window_snapshot.h"
#include "ui/theme/theme.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace mp {

class AddButton;
class StackedNavItem;
class Utilities;

// The middle layout's navigation, 76 pixels: the small add button, all
// eleven sections with their titles (scrolling when short), the utilities.
class NavRail : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 76;

  NavRail(const Theme& theme, Utilities* utilities, std::function<void(int)> onGo, QWidget* parent = nullptr);
  void apply(const QList<NavEntry>& entries);
  AddButton* addButton() const { return _add; }
  const QList<StackedNavItem*>& items() const { return _items; }

 private:
  AddButton* _add;
  QList<StackedNavItem*> _items;
};

}  // namespace mp
