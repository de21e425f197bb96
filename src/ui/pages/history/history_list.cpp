/*
 * Shows history rows in a list view: the model keeps a flat list of prepared rows and hands out
 * their parts through roles, and the delegate reads those roles back to size and paint each row.
 * The row type decides both the height and the drawing, so a change to one layout usually touches
 * sizeHint and paint together. The rows arrive finished through setRows, which replaces them all
 * at once.
 */
#include "ui/pages/history/history_list.h"

#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace mp {

namespace {

constexpr int kHeadingHeight = 38;
constexpr int kEntryHeight = 62;
constexpr int kMoreHeight = 48;
constexpr int kSide = 10;
constexpr int kIcon = 22;

using Type = HistoryRow::Type;

// At most `lines` lines of `text` wrapped to `width`, the last cut with an ellipsis.
QStringList wrapped(const QString& text, const QFont& font, int width, int lines) {
  QStringList out;
  const QFontMetrics fm(font);
  QTextLayout layout(text, font);
  layout.beginLayout();
  while (out.size() < lines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // The line is broken only when it gets its width, so this comes before its start and length
    // are read.
    line.setLineWidth(width);
    const QString piece = text.mid(line.textStart(), line.textLength());
    // On the last allowed line with text left over, the whole rest goes to elidedText, so the
    // ellipsis shows that something was cut. With lines at 2, a text that needs three gives its
    // first line and an elided second.
    if (out.size() == lines - 1 && line.textStart() + line.textLength() < text.size())
      out.append(fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
    else
      out.append(piece.trimmed());
  }
  layout.endLayout();
  return out;
}

}  // namespace

void HistoryListModel::setRows(QList<HistoryRow> rows) {
  // The reset pair must enclose the swap: it tells attached views to drop their old indexes and
  // ask for count and data again.
  beginResetModel();
  _rows = std::move(rows);
  endResetModel();
}

int HistoryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= _rows.size()) return {};
  const HistoryRow& r = _rows.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return r.text;
    case Qt::AccessibleDescriptionRole:
    case subtitleRole:
      return r.subtitle;
    case typeRole:
      return static_cast<int>(r.type);
    case iconRole:
      return r.look.icon;
    case colorRole:
      // Widened to a type QVariant holds natively; paint casts it back to Argb.
      return static_cast<qulonglong>(r.look.color);
    default:
      return {};
  }
}

// Holds its own copy of the theme, so assigning to the caller's object later does not reach this
// delegate.
HistoryRowDelegate::HistoryRowDelegate(const Theme& theme, QObject* parent) : QStyledItemDelegate(parent), _theme(theme) {}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  switch (static_cast<Type>(index.data(HistoryListModel::typeRole).toInt())) {
    case Type::heading:
      return {option.rect.width(), kHeadingHeight};
    case Type::more:
      return {option.rect.width(), kMoreHeight};
    case Type::entry:
      break;
  }
  return {option.rect.width(), kEntryHeight};
}

void HistoryRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const ThemeColors& c = _theme.colors;
  const QRect r = option.rect;
  const QString text = index.data(Qt::DisplayRole).toString();
  // The view paints other rows with the same painter, so pen, brush, font and hints are put back
  // by the restore at the end.
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  switch (static_cast<Type>(index.data(HistoryListModel::typeRole).toInt())) {
    case Type::heading: {
      QFont font = themeFont(_theme, 11.5, 700);
      font.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
      p->setFont(font);
      p->setPen(qcolor(c.muted));
      // The heading sits low in its row: of 38 pixels, 14 stay free above and 4 below, which
      // leaves 20 for the text.
      const QRect box = r.adjusted(kSide, 14, -kSide, -4);
      p->drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                  QFontMetrics(font).elidedText(text.toUpper(), Qt::ElideRight, box.width()));
      break;
    }
    case Type::more: {
      const QFont font = themeFont(_theme, 14, 600);
      p->setFont(font);
      if (option.state & QStyle::State_MouseOver) {
        p->setPen(Qt::NoPen);
        p->setBrush(qcolor(withOpacity(c.primary, 0.08)));
        // 12 pixels of padding on either side: a text 100 wide gets a pill 124 wide, centred on
        // the row.
        const int w = QFontMetrics(font).horizontalAdvance(text) + 24;
        p->drawRoundedRect(QRectF(r.center().x() - w / 2.0, r.top() + 6, w, r.height() - 12), 10, 10);
      }
      p->setPen(qcolor(c.primary));
      p->drawText(r, Qt::AlignCenter, text);
      break;
    }
    case Type::entry: {
      if (option.state & QStyle::State_MouseOver) {
        p->setPen(Qt::NoPen);
        p->setBrush(qcolor(withOpacity(c.text, 0.05)));
        p->drawRoundedRect(QRectF(r.adjusted(2, 1, -2, -1)), _theme.measures.listTileRadius,
                           _theme.measures.listTileRadius);
      }
      const Argb color = static_cast<Argb>(index.data(HistoryListModel::colorRole).toULongLong());
      drawMaterialIcon(*p, QRectF(r.left() + kSide + 6, r.top() + (r.height() - kIcon) / 2.0, kIcon, kIcon),
                       index.data(HistoryListModel::iconRole).toString(), qcolor(color));
      // The text starts 54 pixels in: 10 + 6 before the icon, 22 for the icon and 16 after it.
      const int left = r.left() + kSide + 6 + kIcon + 16;
      // Held at 0 because a row narrower than the margins would give a negative width.
      const int width = std::max(0, r.right() - kSide - left);
      const QFont titleFont = themeFont(_theme, 14.5, 500);
      const QFont subFont = themeFont(_theme, 12.5, 400);
      const QFontMetrics tm(titleFont), sm(subFont);
      const QStringList sub = wrapped(index.data(HistoryListModel::subtitleRole).toString(), subFont, width, 2);
      const int height = tm.height() + 2 + static_cast<int>(sub.size()) * sm.lineSpacing();
      // Title and subtitle are centred as one block that starts at least 4 pixels down. With a
      // title 20 high and two lines of 17, the block is 20 + 2 + 34 = 56; half of the remaining 6
      // is 3, so 4 is used.
      int y = r.top() + std::max(4, (r.height() - height) / 2);
      p->setFont(titleFont);
      p->setPen(qcolor(c.text));
      p->drawText(QRect(left, y, width, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                  tm.elidedText(text, Qt::ElideRight, width));
      y += tm.height() + 2;
      p->setFont(subFont);
      p->setPen(qcolor(c.muted));
      for (const QString& line : sub) {
        p->drawText(QRect(left, y, width, sm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += sm.lineSpacing();
      }
      break;
    }
  }
  p->restore();
}

}  // namespace mp
