#pragma once

#include "ui/shell/main_window_snapshot.h"
#include "ui/theme/theme.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace mp {

class AddButton;
class SideItem;
class Utilities;

// The wide layout's navigation, 232 pixels: the brand, "New", the sections
// in their groups, and the utilities along the bottom.
class SideBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 232;

  SideBar(const Theme& theme, Utilities* utilities, std::function<void(int)> onGo, QWidget* parent = nullptr);
  void apply(const QList<NavEntry>& entries);
  AddButton* newButton() const { return _new; }
  const QList<SideItem*>& items() const { return _items; }

 private:
  AddButton* _new;
  QList<SideItem*> _items;
};

}  // namespace mp
