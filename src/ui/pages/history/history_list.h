#pragma once

#include "ui/pages/history/history_snapshot.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace mp {

// The History list's rows (day headings, entries, "Show more") as a model.
class HistoryListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { typeRole = Qt::UserRole + 1, subtitleRole, iconRole, colorRole };

  using QAbstractListModel::QAbstractListModel;

  void setRows(QList<HistoryRow> rows);
  const HistoryRow& row(int index) const { return _rows.at(index); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<HistoryRow> _rows;
};

// Draws a heading as the small capitals of a section label, an entry as a
// dense row (icon, title, up to two muted lines), "Show more" as a text button.
class HistoryRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  HistoryRowDelegate(const Theme& theme, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  Theme _theme;
};

}  // namespace mp
