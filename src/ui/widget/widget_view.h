#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/widget/add_panel.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/widget/widget_snapshot.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace mp {

class AlertCard;
class DismissAllAlerts;
class EmptyHint;
class WidgetActions;
class WidgetAskBox;
class WidgetHeader;
class WidgetHeaderActions;
class WidgetSectionView;
class WidgetUndoBar;

// The whole content of widget mode: a compact card with the day at a glance
// and the first active alert. It rebuilds from the state on every change that
// can alter it and on the minute tick, keeping its rows' widgets and the
// agenda's scroll position; sections other parts of the program draw keep
// their place and show nothing until they do. Changes made here are offered
// for undo in a bar at the bottom for a few seconds.
class WidgetView final : public ReactiveView {
  Q_OBJECT

 public:
  explicit WidgetView(const ViewContext& ctx, QWidget* parent = nullptr);

  const WidgetSnapshot& snapshot() const { return _snapshot; }
  WidgetViewState& viewState() { return _view; }
  // The view of a section by key ("overdue", "day-0" …), or null.
  WidgetSectionView* sectionView(const QString& key) const;
  QScrollArea* agenda() const { return _scroll; }
  WidgetActions* actions() const { return _actions; }
  WidgetHeader* header() const { return _header; }
  WidgetHeaderActions* headerActions() const { return _headerActions; }
  WidgetAskBox* askBox() const { return _askBox; }
  WidgetUndoBar* undoBar() const { return _undoBar; }
  // The open add panel, or null.
  AddPanel* addPanel() const { return _addPanel; }
  // The header's add button: opens the panel of `kind`, or closes it when that
  // panel is open. The button belongs to the panel's tap group (AddPanel::kTapGroup).
  void toggleAdd(AddKind kind);
  void closeAdd();

 protected:
  void refresh() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A right-click that no row or card claimed: the options menu.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The first frame builds as many rows as the card's height could show if
  // every row were this short; the rest come kRowStep at a time, after it, as
  // the agenda scrolls near the ones not built yet.
  static constexpr int kShortestRow = 32;
  static constexpr qsizetype kRowStep = 24;
  static constexpr int kBuildAhead = 300;

  void enterApp(const QString& request);
  void refreshAlerts();
  void refreshAddPanel();
  void placeUndoBar();
  // Hands each section its rows, within the row budget.
  void applySections();
  // Raises the budget while rows not built yet lie within reach of the viewport.
  void buildNearViewport();

  ViewContext _ctx;
  WidgetViewState _view;
  WidgetSnapshot _snapshot;
  WidgetHeaderActions* _headerActions;
  WidgetHeader* _header;
  WidgetAskBox* _askBox;
  QVBoxLayout* _alertColumn;
  DismissAllAlerts* _dismissAll;
  QPointer<AlertCard> _alertCard;
  QString _alertKey;
  QPushButton* _moreAlerts;
  QScrollArea* _scroll;
  KeyedChildren _sections;
  // The sections the pages draw for the card, by section key.
  QHash<QString, QPointer<QWidget>> _placed;
  qsizetype _firstRows;
  qsizetype _rowBudget;
  bool _measuring = false;
  // Painted once; until then the rows near the viewport wait (a growth asked for meanwhile).
  bool _drawn = false;
  bool _growAfterFirstFrame = false;
  EmptyHint* _allClear;
  QLabel* _clickThrough;
  QVBoxLayout* _addSlot;
  QPointer<AddPanel> _addPanel;
  WidgetUndoBar* _undoBar;
  WidgetActions* _actions;
};

}  // namespace mp
