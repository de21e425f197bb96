#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/kit/page_context.h"
#include "ui/kit/reactive_view.h"
#include "ui/pages/reminders/reminders_snapshot.h"

#include <QCoroTask>

#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace mp {

class ElidedLabel;
class LazyRows;
class Pill;
class QuickAddBar;

// The Reminders section: every reminder in one list narrowed by a filter (a
// sidebar with counts on wide windows, chips on narrower ones), a search and
// a sort; rows open the editor, swipe to complete or to the bin, and the bin
// restores and empties. The view settings live as long as the page.
class RemindersPage : public ReactiveView {
  Q_OBJECT

 public:
  explicit RemindersPage(PageContext context, QWidget* parent = nullptr);
  ~RemindersPage() override;

  const RemindersSnapshot& snapshot() const { return _snapshot; }
  const RemindersViewSettings& viewSettings() const { return _settings; }
  RemindersLayout currentLayout() const { return _layout; }
  LazyRows* rows() const { return _rows; }
  // The page lays itself out anew by width: it asks for no width of its own.
  QSize minimumSizeHint() const override { return {0, 0}; }

  void setFilter(const QString& filter);
  void setSearch(const QString& text);
  void setSort(const QString& sort);
  void toggleSearch();
  // The bin, emptied after the user confirms.
  QCoro::Task<> emptyTrash();
  // The list editor for `list`, a new list for none.
  QCoro::Task<> editList(ReminderListPtr list);
  QCoro::Task<> openNewMenu();
  QCoro::Task<> openSortMenu();
  // Opens a new reminder of `kind` in the editor.
  void newOfKind(ItemKind kind);

 protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildHeader(QVBoxLayout* column);
  void drawSidebar();
  void drawChips();
  void drawLayout();
  QWidget* makeRow(int index);
  void updateRow(QWidget* row, int index);
  void swipedDone(ReminderPtr reminder);
  QCoro::Task<> swipedAway(ReminderPtr reminder);
  void quickAdded(const Reminder& added);
  void moreOptions(const Reminder& parsed);

  PageContext _context;
  RemindersViewSettings _settings;
  RemindersSnapshot _snapshot;
  RemindersLayout _layout;
  QScrollArea* _sidebar;
  QVBoxLayout* _sidebarColumn;
  std::unique_ptr<KeyedChildren> _sidebarRows;
  QWidget* _divider;
  ElidedLabel* _title;
  Pill* _count;
  QLineEdit* _search;
  QWidget* _searchLine;
  QToolButton* _searchToggle;
  QToolButton* _newButton;
  QToolButton* _sortButton;
  QPushButton* _emptyTrash;
  QScrollArea* _chips;
  std::unique_ptr<KeyedChildren> _chipRow;
  QuickAddBar* _quickAdd;
  QStackedWidget* _body;
  LazyRows* _rows;
  QWidget* _empty;
  QString _emptyShown;
  QHBoxLayout* _headerRow;
};

}  // namespace mp
