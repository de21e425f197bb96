#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/kit/page_context.h"
#include "ui/kit/reactive_view.h"
#include "ui/pages/shopping/shopping_page_snapshot.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class QBoxLayout;
class QFrame;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace mp {

class LazyRows;
class PageHeader;

// The Shopping section: one list shared by all the user's devices. An add
// box that takes several entries at once with name suggestions under it (at
// the top from 600 pixels, else docked under the list), the items to get
// (by aisle or in the order added), the ticked items "in the trolley", and
// removal and clearing with undo. Rows are built as they scroll into view and
// kept by item id, so a redraw keeps the box's text, cursor and focus, the
// trolley flag, the scroll position and an open editor. The property
// "shopFocus" (the main window's focus counter) focuses the box each time it
// changes.
class ShoppingPage : public ReactiveView {
  Q_OBJECT

 public:
  explicit ShoppingPage(PageContext context, QWidget* parent = nullptr);
  ~ShoppingPage() override;

  const ShoppingPageSnapshot& snapshot() const { return _snapshot; }
  LazyRows* rows() const { return _rows; }
  QLineEdit* addBox() const { return _box; }
  const QStringList& suggestions() const { return _suggested; }
  bool trolleyOpen() const { return _trolleyOpen; }
  // Under 600 pixels: the add box is docked under the list.
  bool docked() const { return _docked; }

  // Adds `name`, or the box's own text (which then empties and keeps the focus).
  void submit(const std::optional<QString>& name = std::nullopt);
  // A suggestion chip: the piece being typed gives way to the name, which is added.
  void takeSuggestion(const QString& name);
  void toggleTrolley();
  void remove(const QString& itemId);
  void clearTicked();
  void clearAll();
  QCoro::Task<> copyList();
  QCoro::Task<> openMenu();

 protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void applyWidth();
  void boxChanged();
  void showSuggestions();
  QWidget* makeLine(int index);
  void updateLine(QWidget* line, int index);
  void tick(const QString& itemId);
  void change(const QString& itemId);

  PageContext _context;
  ShoppingPageSnapshot _snapshot;
  bool _trolleyOpen = true;
  bool _docked = false;
  bool _widthApplied = false;
  std::optional<int> _focusCounter;
  QWidget* _headerHolder;
  PageHeader* _header;
  QToolButton* _menu;
  QWidget* _addBar;
  QLineEdit* _box;
  QPushButton* _add;
  QScrollArea* _suggestStrip;
  QWidget* _chipsRow;
  std::unique_ptr<KeyedChildren> _chips;
  QStringList _suggested;
  QWidget* _top;
  QVBoxLayout* _topColumn;
  QFrame* _dock;
  QVBoxLayout* _dockColumn;
  LazyRows* _rows;
};

}  // namespace mp
