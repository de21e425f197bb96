#pragma once

#include "core/time/scheduler.h"
#include "ui/pages/inbox/inbox_snapshot.h"
#include "ui/theme/theme.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <optional>

namespace mp {

// The inbox's rows (day labels and mails) as a model. New rows with the same
// keys in the same order change in place, so the view keeps its scroll and
// hover; any other change resets the rows.
class InboxListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { typeRole = Qt::UserRole + 1, subjectRole, timeRole, avatarRole, unreadRole, keyRole };

  using QAbstractListModel::QAbstractListModel;

  // True when the rows were replaced (a reset), false when changed in place.
  bool setRows(QList<InboxRow> rows);
  const InboxRow& row(int index) const { return _rows.at(index); }
  // The row of a key, or -1.
  int indexOf(const QString& key) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<InboxRow> _rows;
};

// A day label as a section label; a mail as a dense rounded row: the round
// avatar with the sender's letter, the sender (bold while unread) over the
// subject, the time at the right.
class InboxRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  InboxRowDelegate(const Theme& theme, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  Theme _theme;
};

// The list: a click opens a mail, press-and-hold asks for its sheet, a right
// click for its menu at the pointer. Day labels do nothing.
class InboxListView : public QListView {
  Q_OBJECT

 public:
  static constexpr Duration kHold = milliseconds(500);

  explicit InboxListView(QWidget* parent = nullptr);

 signals:
  void opened(int row);
  // `at` is the pointer's screen position for a right click, none for a hold.
  void menuAsked(int row, std::optional<QPoint> at);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool isMail(const QModelIndex& index) const;

  Timer _hold;
  int _pressed = -1;
  bool _held = false;
  QPoint _pressAt;
};

}  // namespace mp
