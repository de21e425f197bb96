#pragma once

#include "ui/shell/main_window_snapshot.h"
#include "ui/theme/theme.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace mp {

class StackedNavItem;

// The phone layout's bottom bar: Today, Reminders, Calendar, Notes and
// "More", above a thin top border. `onChoose` gets the section, -1 for More.
class BottomNav : public QWidget {
  Q_OBJECT

 public:
  BottomNav(const Theme& theme, std::function<void(int)> onChoose, QWidget* parent = nullptr);
  void apply(const QList<NavEntry>& entries);
  const QList<StackedNavItem*>& items() const { return _items; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Theme _theme;
  QList<StackedNavItem*> _items;
};

}  // namespace mp
