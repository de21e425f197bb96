#pragma once

#include "ui/shell/main_window_snapshot.h"
#include "ui/theme/theme.h"

#include <QList>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace mp {

class AddButton;
class RailScrollCue;
class StackedNavItem;
class Utilities;

// The middle layout's navigation, 76 pixels: the small add button, all
// eleven sections with their titles (scrolling when short, with a cue at each
// end that hides sections), the utilities.
class NavRail : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 76;

  NavRail(const Theme& theme, Utilities* utilities, std::function<void(int)> onGo, QWidget* parent = nullptr);
  void apply(const QList<NavEntry>& entries);
  AddButton* addButton() const { return _add; }
  const QList<StackedNavItem*>& items() const { return _items; }
  // The cues over the list's ends, each shown while sections hide beyond it.
  RailScrollCue* moreAbove() const { return _above; }
  RailScrollCue* moreBelow() const { return _below; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeCues();
  void showChosen();
  void scrollTowards(const RailScrollCue* cue);

  AddButton* _add;
  QScrollArea* _scroll;
  RailScrollCue* _above;
  RailScrollCue* _below;
  QList<StackedNavItem*> _items;
  StackedNavItem* _chosen = nullptr;
};

}  // namespace mp
