/*
 * Shows a short mail list: a heading with buttons, a text for the empty case and one painted tile
 * per mail. refresh() takes a snapshot of the settings and the mail service, rebuilds the heading
 * when the scale changed, and gives each row to the tile kept under its key. Mail, settings and
 * minute signals are watched to keep it current. Each tile paints its row and turns a click into
 * opening the mail, and a hold or a context menu event into the mail menu.
 */
#include "ui/widget/email_widget_section.h"

#include "core/async/spawn.h"
#include "core/email/email_service.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/section_label.h"
#include "ui/pages/inbox/email_quick.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr int kMiniSide = 10;

QFont miniFont(const Theme& t, double size, int weight, double scale) { return themeFont(t, size * scale, weight); }

}  // namespace

EmailMiniTile::EmailMiniTile(const ViewContext& ctx, OfferUndo offerUndo, QWidget* parent)
    : QWidget(parent), _ctx(ctx), _offerUndo(std::move(offerUndo)) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
}

void EmailMiniTile::setRow(const EmailMiniRow& row, double scale) {
  // The comparison must come before the old row is overwritten. The new row is stored even when it
  // looks the same, since clicks act on the mail it carries; only a visible difference repaints.
  const bool changed = row.from != _row.from || row.subject != _row.subject || row.time != _row.time ||
                       row.unread != _row.unread || scale != _scale;
  _row = row;
  setAccessibleName(row.from + QStringLiteral(": ") + row.subject);
  if (scale != _scale) {
    _scale = scale;
    updateGeometry();
  }
  if (changed) update();
}

QSize EmailMiniTile::sizeHint() const {
  const Theme& t = *_ctx.theme;
  const QFontMetrics first(miniFont(t, 13, 700, _scale)), second(miniFont(t, 12, 400, _scale));
  // Two text lines, a 2 px gap and 12 px of padding: fonts measuring 17 and 15 px give 17 + 15 + 2
  // + 12 = 46. The fonts grow with the scale, the gap and padding do not. The bold sender font is
  // measured for read mails too, so both kinds ask for the same height.
  return {200, first.height() + second.height() + 2 + 12};
}

void EmailMiniTile::paintEvent(QPaintEvent*) {
  const Theme& t = *_ctx.theme;
  const ThemeColors& c = t.colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (_hover) {
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(withOpacity(c.text, 0.05)));
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 8, 8);
  }
  const QFont fromFont = miniFont(t, 13, _row.unread ? 700 : 500, _scale);
  const QFont timeFont = miniFont(t, 11, 400, _scale);
  const QFont subjectFont = miniFont(t, 12, 400, _scale);
  const QFontMetrics fm(fromFont), tm(timeFont), sm(subjectFont);
  // Centres the two lines as one block: in a 46 px tile with 17 and 15 px fonts, the top is (46 -
  // 17 - 2 - 15) / 2 = 6.
  const int top = (height() - fm.height() - 2 - sm.height()) / 2;
  const double firstMiddle = top + fm.height() / 2.0;
  double left = kMiniSide;
  if (_row.unread) {
    const double d = 8 * _scale;
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(c.primary));
    p.drawEllipse(QRectF(left, firstMiddle - d / 2, d, d));
    left += d + 11;
  } else {
    const double s = 14 * _scale;
    drawMaterialIcon(p, QRectF(left, firstMiddle - s / 2, s, s), QStringLiteral("mail_outline"), qcolor(c.muted));
    left += s + 8;
  }
  const int right = width() - kMiniSide;
  const int timeWidth = tm.horizontalAdvance(_row.time);
  // The time keeps its full width and the sender is elided into what is left. For a read mail at
  // scale 1 in a 200 px tile with a 30 px time, that is 190 - 30 - 8 - 32 = 120 px. The lower
  // bound of 0 covers tiles too narrow for both.
  const int nameWidth = std::max(0, right - timeWidth - 8 - static_cast<int>(left));
  p.setFont(fromFont);
  p.setPen(qcolor(c.text));
  p.drawText(QRect(static_cast<int>(left), top, nameWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
             fm.elidedText(_row.from, Qt::ElideRight, nameWidth));
  p.setFont(timeFont);
  p.setPen(qcolor(c.muted));
  p.drawText(QRect(right - timeWidth, top, timeWidth, fm.height()), Qt::AlignRight | Qt::AlignVCenter, _row.time);
  p.setFont(subjectFont);
  const int subjectWidth = std::max(0, right - static_cast<int>(left));
  p.drawText(QRect(static_cast<int>(left), top + fm.height() + 2, subjectWidth, sm.height()),
             Qt::AlignLeft | Qt::AlignVCenter, sm.elidedText(_row.subject, Qt::ElideRight, subjectWidth));
}

void EmailMiniTile::askMenu(std::optional<QPoint> at) {
  if (!_row.mail) return;
  spawn(showEmailMenu(EmailActionContext{.view = _ctx, .over = this, .offerUndo = _offerUndo}, _row.mail, at),
        QStringLiteral("mail menu"));
}

void EmailMiniTile::mousePressEvent(QMouseEvent* event) {
  // Cleared on each press, so that an earlier hold does not swallow the next click.
  _held = false;
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  _hold.start(kHold, [this] {
    // Marks the press as used up: the release that follows must not open the mail on top of the
    // menu.
    _held = true;
    askMenu(std::nullopt);
  });
}

void EmailMiniTile::mouseReleaseEvent(QMouseEvent* event) {
  // Stopping the timer first means a release before the hold time brings no menu. A release
  // outside the tile opens nothing, which lets the user back out of a click.
  _hold.stop();
  if (event->button() != Qt::LeftButton || _held || !rect().contains(event->position().toPoint()) || !_row.mail)
    return;
  spawn(openEmail(EmailActionContext{.view = _ctx, .over = this, .offerUndo = _offerUndo}, _row.mail),
        QStringLiteral("open mail"));
}

void EmailMiniTile::contextMenuEvent(QContextMenuEvent* event) {
  // Accepting the event keeps it from going on to a parent widget, which could show a menu of its
  // own.
  event->accept();
  askMenu(event->globalPos());
}

void EmailMiniTile::enterEvent(QEnterEvent*) {
  _hover = true;
  update();
}

void EmailMiniTile::leaveEvent(QEvent*) {
  _hover = false;
  _hold.stop();
  update();
}

EmailWidgetSection::EmailWidgetSection(const ViewContext& ctx, OfferUndo offerUndo, std::function<void()> openInbox,
                                       QWidget* parent)
    : ReactiveView(parent), _ctx(ctx), _offerUndo(std::move(offerUndo)), _openInbox(std::move(openInbox)) {
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  _empty = new QLabel(this);
  _empty->setObjectName(QStringLiteral("emailWidget.empty"));
  _empty->setContentsMargins(kMiniSide, 2, kMiniSide, 6);
  _column->addWidget(_empty);
  _rowsBox = new QWidget(this);
  auto* rows = new QVBoxLayout(_rowsBox);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  _rows = std::make_unique<KeyedChildren>(rows);
  _column->addWidget(_rowsBox);
  // The mail service can be null, and then only the state's signals are watched.
  if (ctx.services.email) watch(ctx.services.email, &EmailService::changed);
  watch(ctx.state, &AppState::changed, [](Collections c) { return c.testFlag(Collection::settings); });
  // "Today"'s mails change their time into a date at midnight.
  watch(ctx.state, &AppState::minuteTicked);
}

void EmailWidgetSection::setScale(double scale) {
  if (scale == _scale) return;
  _scale = scale;
  markDirty();
}

// Looks the tile up by object name among the direct children, so it depends on that name being the
// row's key. The result is null when none matches.
EmailMiniTile* EmailWidgetSection::tile(const QString& key) const {
  return _rowsBox->findChild<EmailMiniTile*>(key, Qt::FindDirectChildrenOnly);
}

// Works on the unread mails of the last refresh, not on a new query. The wrapper coroutine takes
// the task as a parameter, so the task lives until it finishes, and its result is dropped.
void EmailWidgetSection::markAllRead() {
  if (!_snapshot || _snapshot->unread.isEmpty()) return;
  // A failure is not shown: the service puts the flags back and the rows follow.
  spawn([](QCoro::Task<std::optional<QString>> t) -> QCoro::Task<> { co_await std::move(t); }(
            markAllEmailRead(_ctx, _snapshot->unread)),
        QStringLiteral("mark all mail read"));
}

void EmailWidgetSection::refresh() {
  _snapshot = emailWidgetSnapshot(_ctx.state->settings(), _ctx.services.email, now());
  if (!_snapshot) {
    _rows->begin();
    _rows->end();
    return;
  }
  const Theme& t = *_ctx.theme;
  // The label is made once per scale; a changed count only changes its text.
  if (!_label || _labelScale != _scale) {
    if (_label) {
      // Later: the label's own button may be what led here.
      _label->hide();
      _label->deleteLater();
    }
    auto* trailing = new QWidget;
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* markAll = new QPushButton(QStringLiteral("Mark all read"), trailing);
    markAll->setObjectName(QStringLiteral("emailWidget.markAll"));
    markAll->setProperty("kind", QStringLiteral("text"));
    markAll->setFont(themeFont(t, 11.5 * _scale, 600));
    connect(markAll, &QPushButton::clicked, this, [this] { markAllRead(); });
    row->addWidget(markAll);
    auto* open = new QToolButton(trailing);
    open->setObjectName(QStringLiteral("emailWidget.openInbox"));
    open->setToolTip(QStringLiteral("Open the inbox"));
    // The product is cut to whole pixels: at a scale of 1.3, 20.8 becomes 20.
    const int icon = static_cast<int>(16 * _scale);
    open->setIcon(materialIcon(QStringLiteral("open_in_new"), qcolor(t.colors.muted), icon));
    open->setIconSize(QSize(icon, icon));
    open->setAutoRaise(true);
    connect(open, &QToolButton::clicked, this, [this] {
      if (_openInbox) _openInbox();
    });
    row->addWidget(open);
    auto* label = new SectionLabel(t, _snapshot->title, trailing);
    label->setObjectName(QStringLiteral("emailWidget.label"));
    _label = label;
    _trailing = trailing;
    // The caption is found by its object name, and the null check before its text is set covers a
    // failed lookup.
    _caption = label->findChild<ElidedLabel*>(QStringLiteral("caption"));
    // Index 0 keeps the heading above the empty text and the rows, also when it replaces a label
    // still waiting for its deletion.
    _column->insertWidget(0, label);
    _labelScale = _scale;
  }
  if (_caption) _caption->setText(_snapshot->title.toUpper());
  _trailing->setVisible(_snapshot->markAll);
  _empty->setText(_snapshot->emptyText);
  _empty->setFont(themeFont(t, 12 * _scale, 400));
  _empty->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  _empty->setVisible(!_snapshot->emptyText.isEmpty());
  // Rows are matched to tiles by key between begin() and end(). Kept and newly made tiles both go
  // through setRow(), so they are filled the same way.
  _rows->begin();
  for (const EmailMiniRow& r : _snapshot->rows)
    _rows->keep<EmailMiniTile>(r.key, [&] { return new EmailMiniTile(_ctx, _offerUndo, _rowsBox); })->setRow(r, _scale);
  _rows->end();
}

}  // namespace mp
