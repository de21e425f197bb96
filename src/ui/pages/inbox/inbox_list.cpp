/*
 * Shows the inbox as one flat list in which day labels and mails are rows of the same model. The
 * model hands out each row's fields through roles, the delegate uses them to pick a height and
 * paint, and the view turns mouse input into signals. A short click on a mail opens it, while a
 * long press or a right click asks for its menu. Day labels react to none of these.
 */
#include "ui/pages/inbox/inbox_list.h"

#include "ui/theme/theme_style.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace mp {

namespace {

constexpr int kInboxLabelHeight = 36;
constexpr int kInboxMailHeight = 60;
constexpr int kInboxSide = 8;
constexpr int kAvatarRadius = 16;

using InboxType = InboxRow::Type;

}  // namespace

// Compares only the keys and their order. The same keys mean updated contents, so the rows are
// repainted in place and the scroll position survives; otherwise the model is reset. Returns true
// only after a reset.
bool InboxListModel::setRows(QList<InboxRow> rows) {
  bool same = rows.size() == _rows.size();
  for (qsizetype i = 0; same && i < rows.size(); ++i) same = rows[i].key == _rows[i].key;
  if (same) {
    _rows = std::move(rows);
    // An empty list has no first or last index to report.
    if (!_rows.isEmpty()) emit dataChanged(index(0), index(static_cast<int>(_rows.size()) - 1));
    return false;
  }
  beginResetModel();
  _rows = std::move(rows);
  endResetModel();
  return true;
}

// A plain search from the top: the first match wins, and -1 means the key is not in the list.
int InboxListModel::indexOf(const QString& key) const {
  for (qsizetype i = 0; i < _rows.size(); ++i)
    if (_rows[i].key == key) return static_cast<int>(i);
  return -1;
}

int InboxListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the invisible root has rows, so a valid parent has none.
  return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant InboxListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= _rows.size()) return {};
  const InboxRow& r = _rows.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return r.text;
    case Qt::AccessibleTextRole:
      // Screen readers get sender and subject together, such as "Ann: Invoice"; a day label is
      // read as it stands.
      return r.type == InboxType::day ? r.text : r.text + QStringLiteral(": ") + r.subject;
    case typeRole:
      return static_cast<int>(r.type);
    case subjectRole:
      return r.subject;
    case timeRole:
      return r.time;
    case avatarRole:
      return r.avatar;
    case unreadRole:
      return r.unread;
    case keyRole:
      return r.key;
    default:
      return {};
  }
}

InboxRowDelegate::InboxRowDelegate(const Theme& theme, QObject* parent) : QStyledItemDelegate(parent), _theme(theme) {}

QSize InboxRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool day = static_cast<InboxType>(index.data(InboxListModel::typeRole).toInt()) == InboxType::day;
  // 36 pixels for a day label, 60 for a mail. The view must therefore not assume uniform item
  // sizes.
  return {option.rect.width(), day ? kInboxLabelHeight : kInboxMailHeight};
}

void InboxRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const ThemeColors& c = _theme.colors;
  const QRect r = option.rect;
  const QString text = index.data(Qt::DisplayRole).toString();
  // The painter is shared with the other rows, so both ways out of this method have to restore it.
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  if (static_cast<InboxType>(index.data(InboxListModel::typeRole).toInt()) == InboxType::day) {
    QFont font = themeFont(_theme, 11.5, 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    p->setFont(font);
    p->setPen(qcolor(c.muted));
    // In a 36 pixel row this leaves a box 22 pixels high, with most of the gap above the label so
    // that it sits close to the mails below.
    const QRect box = r.adjusted(kInboxSide + 4, 12, -kInboxSide, -2);
    // Put into capitals before it is shortened, since capitals are wider, and measured with the
    // same spaced font.
    p->drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(font).elidedText(text.toUpper(), Qt::ElideRight, box.width()));
    p->restore();
    return;
  }
  const bool unread = index.data(InboxListModel::unreadRole).toBool();
  if (option.state & QStyle::State_MouseOver) {
    p->setPen(Qt::NoPen);
    p->setBrush(qcolor(withOpacity(c.text, 0.05)));
    p->drawRoundedRect(QRectF(r.adjusted(2, 1, -2, -1)), _theme.measures.listTileRadius,
                       _theme.measures.listTileRadius);
  }
  // The avatar: the sender's letter on the primary colour, stronger while unread.
  const QRectF avatar(r.left() + kInboxSide + 4, r.top() + (r.height() - 2 * kAvatarRadius) / 2.0, 2 * kAvatarRadius,
                      2 * kAvatarRadius);
  p->setPen(Qt::NoPen);
  p->setBrush(qcolor(withOpacity(c.primary, unread ? 0.20 : 0.08)));
  p->drawEllipse(avatar);
  p->setFont(themeFont(_theme, 14, 700));
  p->setPen(qcolor(c.primary));
  p->drawText(avatar, Qt::AlignCenter, index.data(InboxListModel::avatarRole).toString());

  const QFont timeFont = themeFont(_theme, 12, 400);
  const QString time = index.data(InboxListModel::timeRole).toString();
  // The time is measured first because it is never shortened; the sender gets what is left.
  const int timeWidth = QFontMetrics(timeFont).horizontalAdvance(time);
  const int right = r.right() - kInboxSide - 4;
  const int left = static_cast<int>(avatar.right()) + 14;
  // In a row from 0 to 399 the text starts at 12 + 32 + 14 = 58 and ends at 387. With a time 40
  // pixels wide, the sender gets 387 - 40 - 12 - 58 = 277. Very narrow rows are held at 0 rather
  // than going negative.
  const int width = std::max(0, right - timeWidth - 12 - left);
  const QFont titleFont = themeFont(_theme, 14.5, unread ? 700 : 400);
  const QFont subFont = themeFont(_theme, 13, 400);
  const QFontMetrics tm(titleFont), sm(subFont);
  // Centres the two lines as one block: line heights of 20 and 18 with a gap of 2 leave (60 - 40)
  // / 2 = 10 pixels above.
  int y = r.top() + (r.height() - tm.height() - 2 - sm.height()) / 2;
  p->setFont(titleFont);
  p->setPen(qcolor(c.text));
  p->drawText(QRect(left, y, width, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
              tm.elidedText(text, Qt::ElideRight, width));
  p->setFont(timeFont);
  p->setPen(qcolor(c.muted));
  p->drawText(QRect(right - timeWidth, y, timeWidth, tm.height()), Qt::AlignRight | Qt::AlignVCenter, time);
  y += tm.height() + 2;
  p->setFont(subFont);
  // The subject has no time beside it, so it may run to the right edge.
  const int subWidth = std::max(0, right - left);
  p->drawText(QRect(left, y, subWidth, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
              sm.elidedText(index.data(InboxListModel::subjectRole).toString(), Qt::ElideRight, subWidth));
  p->restore();
}

InboxListView::InboxListView(QWidget* parent) : QListView(parent) {
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Move events then arrive without a pressed button, which the hover highlight relies on.
  setMouseTracking(true);
  // Rows are not selected; clicks are reported through the view's own signals.
  setSelectionMode(QAbstractItemView::NoSelection);
  setUniformItemSizes(false);
  setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

bool InboxListView::isMail(const QModelIndex& index) const {
  return index.isValid() &&
         static_cast<InboxType>(index.data(InboxListModel::typeRole).toInt()) == InboxType::mail;
}

void InboxListView::mousePressEvent(QMouseEvent* event) {
  QListView::mousePressEvent(event);
  // Forgets the previous press first, so a press on a day label or with another button leaves -1,
  // meaning no row is pressed.
  _held = false;
  _pressed = -1;
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!isMail(index)) return;
  _pressed = index.row();
  _pressAt = event->position().toPoint();
  // If the button is still down on the row when the time is up, the menu is asked for without a
  // position. The held mark then stops the release from opening the mail as well.
  _hold.start(kHold, [this] {
    if (_pressed < 0) return;
    _held = true;
    emit menuAsked(_pressed, std::nullopt);
  });
}

void InboxListView::mouseMoveEvent(QMouseEvent* event) {
  QListView::mouseMoveEvent(event);
  // A drag is not a hold.
  if (_pressed >= 0 && (event->position().toPoint() - _pressAt).manhattanLength() > 8) {
    _hold.stop();
    _pressed = -1;
  }
}

void InboxListView::mouseReleaseEvent(QMouseEvent* event) {
  QListView::mouseReleaseEvent(event);
  _hold.stop();
  // Remembered before it is cleared, because the checks below still need the row.
  const int pressed = _pressed;
  _pressed = -1;
  if (event->button() != Qt::LeftButton || _held || pressed < 0) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  // Releasing over a different row or a day label opens nothing.
  if (isMail(index) && index.row() == pressed) emit opened(pressed);
}

void InboxListView::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  if (!isMail(index)) return;
  // Passes the global position, so the menu can pop up at the pointer instead of as a sheet.
  emit menuAsked(index.row(), event->globalPos());
}

}  // namespace mp
