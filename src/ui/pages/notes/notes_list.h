#pragma once

#include "ui/pages/notes/notes_page_snapshot.h"
#include "ui/theme/theme.h"

#include <QAbstractListModel>
#include <QFont>
#include <QStyledItemDelegate>

namespace mp {

// The listed notes' cards as a model; a card's title is its display text.
class NotesListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void setCards(QList<NoteCard> cards);
  const NoteCard& card(int row) const { return _cards.at(row); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<NoteCard> _cards;
};

// Where a card's parts lie in its grid cell (the cell holds the gap to the
// next card at its right and bottom).
struct NoteCardGeometry {
  QRect card;
  QRect header;
  QRect preview;
  QRect footer;
  // The bin's two buttons in the footer.
  QRect restore;
  QRect deleteForever;
};
NoteCardGeometry noteCardGeometry(const QRect& cell, const Theme& theme);

// Draws one card: paper, border, title with its pin and sketch marks, the
// body and first checklist items or the sketch alone, and the footer with the
// age (read as it is drawn) and the folder, or the bin's Restore and Delete
// forever, whose presses it reports; a press elsewhere on a card of the bin
// is nobody's. Every text of a note is drawn as plain text.
class NoteCardDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  NoteCardDelegate(const Theme& theme, QObject* parent = nullptr);

  // Every card's cell: the list's grid, the gaps included.
  void setCellSize(QSize size) { _cell = size; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 Q_SIGNALS:
  void restoreClicked(int row);
  void deleteForeverClicked(int row);

 private:
  Theme _theme;
  QSize _cell{230, 200};
  // Made once: a font per paint would be looked up again for every card.
  QFont _titleFont, _bodyFont, _doneFont, _smallFont, _buttonFont;
};

}  // namespace mp
