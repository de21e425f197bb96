#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/kit/view_context.h"
#include "ui/widget/widget_snapshot.h"

#include <QPointer>
#include <QWidget>

#include <cstddef>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mp {

class WidgetActions;

// One section of the widget's agenda: its label, its rows kept by key (a
// minute tick or a change elsewhere leaves their widgets in place), "Nothing
// planned" and a "+N more" button. A long day builds only the rows it is
// allowed; the others wait under a blank as tall as they would be. A row's
// right-click is its own: it opens the row's in-place editor or menu.
class WidgetSectionView final : public QWidget {
  Q_OBJECT

 public:
  WidgetSectionView(const ViewContext& ctx, WidgetActions* actions, QWidget* parent = nullptr);

  // Builds at most `budget` rows and returns how many it built.
  qsizetype setSection(const WidgetSection& section, double fontScale, qsizetype budget);
  // The top of the rows not built yet, in this view's coordinates; negative when all are built.
  int pendingTop() const;
  const WidgetSection& section() const { return _section; }
  // The row widget of a key, or null.
  QWidget* row(const QString& key) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* makeLabel(const WidgetSection& s);
  QWidget* keepRow(const WidgetRow& row, double fontScale);

  ViewContext _ctx;
  QPointer<WidgetActions> _actions;
  WidgetSection _section;
  QVBoxLayout* _column;
  QVBoxLayout* _rows;
  KeyedChildren _keyed;
  QPointer<QWidget> _label;
  std::size_t _labelSignature = 0;
  QWidget* _rowsBox;
  // Stands in for the rows not built yet.
  QWidget* _pending;
  QLabel* _nothing;
  QPushButton* _more;
};

}  // namespace mp
