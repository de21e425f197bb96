#pragma once

#include "ui/kit/page_context.h"
#include "ui/kit/reactive_view.h"
#include "ui/pages/history/history_export.h"
#include "ui/pages/history/history_snapshot.h"

#include <QCoroTask>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace mp {

class HistoryListModel;

// The History section: the activity history under day headings, searched and
// narrowed to one group of kinds; an entry opens its dialog; the menu exports
// the whole history as CSV, sets how long it is kept and clears it. Only the
// first rows of the matches are listed, "Show more" adds more.
class HistoryPage : public ReactiveView {
  Q_OBJECT

 public:
  explicit HistoryPage(PageContext context, QWidget* parent = nullptr);
  ~HistoryPage() override;

  const HistorySnapshot& snapshot() const { return _snapshot; }
  const HistoryFilter& filter() const { return _filter; }
  // Where exports go; the user's own folders by default.
  void setExportFolders(HistoryExportFolders folders) { _folders = std::move(folders); }

  void setSearch(const QString& text);
  void choose(std::optional<QString> group);
  void showMore();
  // The entry dialog, then what its button asks.
  QCoro::Task<> openEntry(HistoryEntryPtr entry);
  QCoro::Task<> openMenu();
  QCoro::Task<> exportCsv();
  QCoro::Task<> clear();

 protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rowClicked(int row);
  void applyMargins();

  PageContext _context;
  HistoryFilter _filter;
  HistoryExportFolders _folders = standardExportFolders();
  HistorySnapshot _snapshot;
  QLabel* _count;
  QToolButton* _more;
  QLineEdit* _search;
  QList<QPushButton*> _chips;
  QStackedWidget* _body;
  QListView* _list;
  HistoryListModel* _model;
  QWidget* _empty = nullptr;
};

}  // namespace mp
