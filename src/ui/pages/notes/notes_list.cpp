/*
 * Feeds the notes' cards to an item view and paints them straight onto its cells, with no widget
 * per card. The model holds the finished cards; the delegate reads them by row and divides the
 * cell into header, preview and footer with cardFrame. For cards of the bin, painting and hit
 * testing both go through noteCardGeometry, so a press lands on the button that was drawn. The
 * presses leave as signals carrying the row number, which holds until the next setCards.
 */
#include "ui/pages/notes/notes_list.h"

#include "core/format/date_time_format.h"
#include "core/records/note.h"
#include "ui/kit/clamped_text.h"
#include "ui/pages/notes/sketch_painter.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace mp {

namespace {

constexpr int kMargin = 12;
constexpr int kHeaderHeight = 20;
constexpr int kHeaderGap = 4;
constexpr int kFooterHeight = 24;
constexpr int kMark = 14;
constexpr int kButtonPad = 8;
constexpr double kBodySize = 12.5;
constexpr double kBodyLineHeight = 1.35;
constexpr Argb kDanger = 0xFFFF5C6C;
// No glyph of the body font is narrower than this: a card's few lines never
// need more of a long body than its width in these, per line.
constexpr int kNarrowestGlyph = 4;

// Shared by the measuring in noteCardGeometry and the delegate's drawing, so a button is as wide
// as its label needs.
QFont buttonFont(const Theme& theme) { return themeFont(theme, 12.5, 600); }

void drawTextButton(QPainter& p, const QRect& box, const QString& label, Argb colour, const QFont& font) {
  p.setFont(font);
  p.setPen(qcolor(colour));
  p.drawText(box, Qt::AlignCenter, label);
}

}  // namespace

void NotesListModel::setCards(QList<NoteCard> cards) {
  // A full reset: a view's current index and selection do not survive a new set of cards.
  beginResetModel();
  _cards = std::move(cards);
  endResetModel();
}

int NotesListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat, so a valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(_cards.size());
}

QVariant NotesListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= _cards.size()) return {};
  const NoteCard& c = _cards.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return c.title;
    case Qt::AccessibleDescriptionRole:
      // Limits what a screen reader gets of a long body to its first 200 characters.
      return c.body.left(200);
    default:
      return {};
  }
}

namespace {

// The card and its rows; the bin's buttons are measured only where they show.
NoteCardGeometry cardFrame(const QRect& cell) {
  NoteCardGeometry g;
  // The gap is taken off at the right and bottom, matching a grid whose cells include it.
  g.card = cell.adjusted(0, 0, -NotesGrid::kGap, -NotesGrid::kGap);
  const QRect inner = g.card.adjusted(kMargin, kMargin - 2, -kMargin, -kMargin + 4);
  g.header = QRect(inner.left(), inner.top(), inner.width(), kHeaderHeight);
  g.footer = QRect(inner.left(), inner.bottom() - kFooterHeight + 1, inner.width(), kFooterHeight);
  const int top = g.header.bottom() + 1 + kHeaderGap;
  // QRect::bottom() is the last row inside, hence the ones added and taken off. For a card 100
  // high at top 0, inner runs from 10 to 91, the header from 10 to 29 and the footer from 68 to
  // 91; the preview starts at 34 and is 68 - 2 - 34 = 32 high. A cell too low for all of them gets
  // a preview of height 0, not a negative one.
  g.preview = QRect(inner.left(), top, inner.width(), std::max(0, g.footer.top() - 2 - top));
  return g;
}

}  // namespace

NoteCardGeometry noteCardGeometry(const QRect& cell, const Theme& theme) {
  NoteCardGeometry g = cardFrame(cell);
  const QFontMetrics fm(buttonFont(theme));
  const int deleteWidth = fm.horizontalAdvance(QStringLiteral("Delete forever")) + 2 * kButtonPad;
  const int restoreWidth = fm.horizontalAdvance(QStringLiteral("Restore")) + 2 * kButtonPad;
  // The box reaches kButtonPad beyond the footer, so its centred label, not its padding, ends at
  // the footer's right edge.
  g.deleteForever = QRect(g.footer.right() - deleteWidth + 1 + kButtonPad, g.footer.top(), deleteWidth, kFooterHeight);
  // Ends one pixel before the other button begins, so no point lies in both.
  g.restore = QRect(g.deleteForever.left() - restoreWidth, g.footer.top(), restoreWidth, kFooterHeight);
  return g;
}

NoteCardDelegate::NoteCardDelegate(const Theme& theme, QObject* parent)
    : QStyledItemDelegate(parent),
      _theme(theme),
      _titleFont(themeFont(theme, 14.5, 700)),
      _bodyFont(themeFont(theme, kBodySize, 400)),
      _doneFont(_bodyFont),
      _smallFont(themeFont(theme, 11, 400)),
      _buttonFont(buttonFont(theme)) {
  _doneFont.setStrikeOut(true);
}

QSize NoteCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return _cell; }

bool NoteCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  if (event->type() != QEvent::MouseButtonRelease) return false;
  auto* notes = qobject_cast<NotesListModel*>(model);
  // False leaves the event to the view, so cards outside the bin are tapped in the usual way. The
  // row is checked before card() is called, as that reads the list without a range check of its
  // own.
  if (!notes || index.row() >= notes->rowCount() || !notes->card(index.row()).trash) return false;
  const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
  const NoteCardGeometry g = noteCardGeometry(option.rect, _theme);
  // As the boxes do not overlap, one release sends at most one of the two signals.
  if (g.restore.contains(at)) Q_EMIT restoreClicked(index.row());
  if (g.deleteForever.contains(at)) Q_EMIT deleteForeverClicked(index.row());
  // A card of the bin takes no tap of its own.
  return true;
}

void NoteCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const NotesListModel*>(index.model());
  if (!model || index.row() >= model->rowCount()) return;
  const NoteCard& card = model->card(index.row());
  const ThemeColors& c = _theme.colors;
  // The button boxes need font measuring, so they are left out for cards that show none; g.restore
  // and g.deleteForever are then null rectangles.
  const NoteCardGeometry g = card.trash ? noteCardGeometry(option.rect, _theme) : cardFrame(option.rect);
  p->save();
  p->setRenderHint(QPainter::Antialiasing);

  // Paper and border.
  const double radius = _theme.measures.cardRadius;
  const double border = card.selected ? 1.6 : 1.0;
  p->setPen(QPen(qcolor(card.selected ? c.primary : c.outline), border));
  p->setBrush(qcolor(card.paper.value_or(c.surface)));
  // A stroke is centred on its path, so the path moves in by half the pen width, 0.8 for a
  // selected card, and the border stays inside the card.
  p->drawRoundedRect(QRectF(g.card).adjusted(border / 2, border / 2, -border / 2, -border / 2), radius, radius);
  // Cards of the bin get no hover tint, since editorEvent gives them no tap.
  if ((option.state & QStyle::State_MouseOver) && !card.trash) {
    p->setPen(Qt::NoPen);
    p->setBrush(qcolor(withOpacity(c.text, 0.04)));
    p->drawRoundedRect(QRectF(g.card), radius, radius);
  }

  // Title, pin and sketch marks.
  int marks = g.header.right() + 1;
  // Marks are placed from the right edge inwards, and marks is the left end of the space used so
  // far. Both together take 2 * (14 + 4) = 36 pixels, and the title keeps the header's width less
  // 38.
  if (card.hasSketch) {
    marks -= kMark;
    drawMaterialIcon(*p, QRectF(marks, g.header.center().y() - kMark / 2.0 + 1, kMark, kMark), QStringLiteral("gesture"),
                     qcolor(c.muted));
    marks -= 4;
  }
  if (card.pinned) {
    marks -= kMark;
    drawMaterialIcon(*p, QRectF(marks, g.header.center().y() - kMark / 2.0 + 1, kMark, kMark), QStringLiteral("push_pin"),
                     qcolor(c.primary));
    marks -= 4;
  }
  const QFont& titleFont = _titleFont;
  const QRect titleBox(g.header.left(), g.header.top(), std::max(0, marks - g.header.left() - 2), g.header.height());
  p->setFont(titleFont);
  p->setPen(qcolor(c.text));
  p->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
              QFontMetrics(titleFont).elidedText(card.title, Qt::ElideRight, titleBox.width()));

  // The preview, cut off at its edge.
  p->save();
  // The clip holds until the inner restore; without that pair of save and restore the footer would
  // be cut away.
  p->setClipRect(g.preview);
  if (card.sketchOnly) {
    // The sketch painter is given a size but no position, so the origin moves to the preview's
    // corner first.
    p->translate(g.preview.topLeft());
    SketchPainter(card.note->strokes).paint(*p, g.preview.size());
  } else {
    const QFont& bodyFont = _bodyFont;
    // 12.5 * 1.35 = 16.875, rounded up to 17 so that lines start on whole pixels.
    const double step = std::ceil(kBodySize * kBodyLineHeight);
    double y = g.preview.top();
    if (!card.body.isEmpty()) {
      p->setFont(bodyFont);
      p->setPen(qcolor(c.muted));
      // A preview 95 high has room for 95 / 17 = 5 lines, so a body allowed 6 gets 5. A preview
      // lower than one line still tries one, which the clip cuts.
      const int room = std::max(1, static_cast<int>(g.preview.height() / step));
      const int lines = std::min(card.bodyLines, room);
      // Shortens the text before the costly line breaking: 200 pixels and 5 lines need at most
      // (200 / 4 + 1) * 5 = 255 characters.
      const QString shown = card.body.left((g.preview.width() / kNarrowestGlyph + 1) * lines);
      for (const QString& line : clampedLines(shown, bodyFont, g.preview.width(), lines)) {
        p->drawText(QRectF(g.preview.left(), y, g.preview.width(), step), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += step;
      }
    }
    // Goes on from the y the body left, so a body of one line leaves more room for items than one
    // of two.
    for (const ChecklistItem& item : card.items) {
      // An item that starts above the edge is still drawn and clipped; the first one starting at
      // or below it ends the list.
      if (y >= g.preview.bottom()) break;
      const double rowHeight = std::max<double>(kMark + 4, step);
      drawMaterialIcon(*p, QRectF(g.preview.left(), y + (rowHeight - kMark) / 2, kMark, kMark),
                       item.done ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
                       qcolor(item.done ? c.primary : c.muted));
      const QFont& itemFont = item.done ? _doneFont : _bodyFont;
      p->setFont(itemFont);
      p->setPen(qcolor(item.done ? c.muted : c.text));
      const int left = g.preview.left() + kMark + 6;
      const int width = std::max(0, g.preview.right() - left);
      p->drawText(QRectF(left, y, width, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                  QFontMetrics(itemFont).elidedText(item.text, Qt::ElideRight, width));
      y += rowHeight;
    }
  }
  p->restore();

  // Footer: the age, then the folder or the bin's buttons.
  const QFontMetrics sm(_smallFont);
  // The inner restore has brought back the title's font and pen, so both are set again.
  p->setFont(_smallFont);
  p->setPen(qcolor(c.muted));
  const QString age = fmtRelative(card.updatedAt);
  const int ageWidth = sm.horizontalAdvance(age);
  p->drawText(QRect(g.footer.left(), g.footer.top(), ageWidth + 1, g.footer.height()), Qt::AlignLeft | Qt::AlignVCenter,
              age);
  if (card.trash) {
    drawTextButton(*p, g.restore, QStringLiteral("Restore"), c.primary, _buttonFont);
    drawTextButton(*p, g.deleteForever, QStringLiteral("Delete forever"), kDanger, _buttonFont);
  } else if (!card.folder.isEmpty()) {
    const int left = g.footer.left() + ageWidth + 12;
    // The folder gets what the age leaves, less a gap of 12, and is elided to fit; a narrow card
    // gives a width of 0.
    const QRect box(left, g.footer.top(), std::max(0, g.footer.right() - left), g.footer.height());
    p->drawText(box, Qt::AlignRight | Qt::AlignVCenter, sm.elidedText(card.folder, Qt::ElideRight, box.width()));
  }
  p->restore();
}

}  // namespace mp
