/*
 * Builds a small form for a note or a to-do and decides when it should close. While the panel is
 * shown, a filter on the whole application watches presses and keys: Escape and Ctrl+Enter act
 * inside the panel, and a press outside its tap group closes it if _empty is true. Both forms keep
 * _empty current through setEmpty(). Apart from More options, closing goes through closeSoon(),
 * which calls the owner's close action from the event loop; the panel does not hide or delete
 * itself.
 */
#include "ui/widget/add_panel.h"

#include "core/state/app_state.h"
#include "ui/kit/quick_add_bar.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mp {

namespace {
constexpr int kBodyMinLines = 2;
constexpr int kBodyMaxLines = 6;
}  // namespace

AddPanel::AddPanel(const ViewContext& ctx, AddKind kind, Actions actions, QWidget* parent)
    : QFrame(parent), _ctx(ctx), _kind(kind), _actions(std::move(actions)), _snapshot(addPanelSnapshot(kind)) {
  setObjectName(QStringLiteral("addPanel"));
  // inGroup() looks for this property on a widget and its parents, so the panel's children count
  // as inside the group too.
  setProperty("tapGroup", QString::fromLatin1(kTapGroup));
  const ThemeColors& c = ctx.theme->colors;
  setStyleSheet(QStringLiteral("#addPanel { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(cssColor(c.surface), cssColor(withOpacity(c.primary, 0.5))));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 6, 6, 10);
  column->setSpacing(6);
  column->addWidget(header());
  if (_snapshot.note)
    buildNote();
  else
    buildTodo();
}

AddPanel::~AddPanel() {
  // Base class destructors can no longer reach this class's hideEvent(), so a panel destroyed
  // while shown takes its filter off here.
  if (_filtering) qApp->removeEventFilter(this);
}

QWidget* AddPanel::header() {
  const Theme& t = *_ctx.theme;
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto* icon = new QLabel;
  icon->setPixmap(materialIcon(_snapshot.icon, qcolor(t.colors.primary), 16).pixmap(16, 16));
  auto* title = new QLabel(_snapshot.title);
  title->setObjectName(QStringLiteral("addPanelTitle"));
  title->setFont(themeFont(t, 12, 700));
  title->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(t.colors.primary)));
  auto* more = new QPushButton(QStringLiteral("More options"));
  more->setObjectName(QStringLiteral("addPanelMore"));
  more->setProperty("kind", QStringLiteral("text"));
  more->setFont(themeFont(t, 12, 600));
  more->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 6px; }"));
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("addPanelClose"));
  close->setAutoRaise(true);
  close->setIcon(materialIcon(QStringLiteral("close"), qcolor(t.colors.muted), 18));
  close->setToolTip(QStringLiteral("Close (Esc)"));
  close->setAccessibleName(QStringLiteral("Close"));
  connect(more, &QPushButton::clicked, this, [this] {
    if (_actions.more) _actions.more();
  });
  connect(close, &QToolButton::clicked, this, [this] { closeSoon(); });
  row->addWidget(icon);
  row->addWidget(title);
  row->addStretch(1);
  row->addWidget(more);
  row->addWidget(close);
  return box;
}

void AddPanel::buildNote() {
  const Theme& t = *_ctx.theme;
  _title = new QLineEdit;
  _title->setObjectName(QStringLiteral("addNoteTitle"));
  _title->setPlaceholderText(QStringLiteral("Title"));
  _title->setFont(themeFont(t, 13.5, 600));
  _body = new QPlainTextEdit;
  _body->setObjectName(QStringLiteral("addNoteBody"));
  _body->setPlaceholderText(QStringLiteral("Write your note…"));
  _body->setFont(themeFont(t, 13, 400));
  // Tab moves on to the next field instead of typing a tab, so Save can be reached by keyboard.
  _body->setTabChangesFocus(true);
  connect(_title, &QLineEdit::textChanged, this, [this] { track(); });
  connect(_title, &QLineEdit::returnPressed, this, [this] { _body->setFocus(Qt::TabFocusReason); });
  connect(_body, &QPlainTextEdit::textChanged, this, [this] {
    track();
    fitBody();
  });
  auto* footer = new QWidget;
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(0, 0, 0, 0);
  auto* hint = new QLabel(QStringLiteral("Ctrl+Enter to save · Esc to close"));
  hint->setFont(themeFont(t, 11, 400));
  hint->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(t.colors.muted)));
  auto* save = new QPushButton(QStringLiteral("Save"));
  save->setObjectName(QStringLiteral("addNoteSave"));
  save->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 14px; font-size: 13px; }"));
  connect(save, &QPushButton::clicked, this, [this] { saveNote(); });
  row->addWidget(hint);
  row->addStretch(1);
  row->addWidget(save);
  // The cast is unchecked: it relies on the constructor having set a QVBoxLayout before it calls
  // buildNote().
  auto* column = static_cast<QVBoxLayout*>(layout());
  column->addWidget(_title);
  column->addWidget(_body);
  column->addWidget(footer);
  fitBody();
}

void AddPanel::buildTodo() {
  // The bar does the adding; the panel closes on onAdded and follows the text through onChanged,
  // where blanks alone still count as empty.
  _quickAdd = new QuickAddBar(_ctx, {.autofocus = true,
                                     .compact = true,
                                     .onAdded = [this](const Reminder&) { closeSoon(); },
                                     .onChanged = [this](const QString& text) { setEmpty(text.trimmed().isEmpty()); }});
  layout()->addWidget(_quickAdd);
}

void AddPanel::fitBody() {
  // 2 to 6 lines, growing with what is written.
  const QFontMetrics fm(_body->font());
  int lines = 0;
  // Wrapped lines count one by one, and a block not yet laid out counts as one. A paragraph
  // wrapped over three lines plus an empty one give 4.
  for (QTextBlock b = _body->document()->begin(); b.isValid(); b = b.next())
    lines += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
  lines = std::clamp(lines, kBodyMinLines, kBodyMaxLines);
  const QMargins m = _body->contentsMargins();
  // The margins come on top of the text height. With 4 lines, a line spacing of 17, a document
  // margin of 4 and no contents margins, the height is 4 * 17 + 8 = 76.
  const int frame = static_cast<int>(2 * _body->document()->documentMargin()) + m.top() + m.bottom();
  _body->setFixedHeight(lines * fm.lineSpacing() + frame);
}

void AddPanel::track() { setEmpty(blankNote(_title->text(), _body->toPlainText())); }

void AddPanel::setEmpty(bool empty) { _empty = empty; }

void AddPanel::saveNote() {
  // The to-do panel has no _title or _body, so reading them would dereference null.
  if (!_snapshot.note) return;
  if (std::optional<Note> note = typedNote(_title->text(), _body->toPlainText()))
    _ctx.state->upsertNote(std::make_shared<Note>(std::move(*note)));
  closeSoon();
}

void AddPanel::closeSoon() {
  // With this as the context object, the queued call is dropped if the panel is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (_actions.close) _actions.close();
      },
      Qt::QueuedConnection);
}

bool AddPanel::inGroup(QObject* target) const {
  for (QObject* o = target; o; o = o->parent())
    if (o->property("tapGroup").toString() == QLatin1String(kTapGroup)) return true;
  return false;
}

bool AddPanel::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress && watched->isWidgetType()) {
    // A press nobody takes travels up to the parents and passes here again:
    // only the widget it first reached says where it was.
    const auto* press = static_cast<QMouseEvent*>(event);
    const std::pair<quint64, QPointF> seen{press->timestamp(), press->globalPosition()};
    // Without this check, a press on a child of the panel could arrive again at a parent above the
    // panel, which is not in the group, and close it.
    if (seen == _lastPress) return false;
    _lastPress = seen;
    // A stray click never throws away what was typed.
    if (_empty && !inGroup(watched)) closeSoon();
    // The press is not consumed, so a click outside that closes the panel still reaches the widget
    // under it.
    return false;
  }
  if (type != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* target = static_cast<QWidget*>(watched);
  // The filter sees keys for the whole application, so those meant for other widgets are left
  // alone. isAncestorOf() is false for the panel itself, hence the separate test.
  if (target != this && !isAncestorOf(target)) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape) {
    closeSoon();
    return true;
  }
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // In the to-do panel Ctrl+Enter passes through to the focused widget.
  if (enter && (key->modifiers() & Qt::ControlModifier) && _snapshot.note) {
    saveNote();
    return true;
  }
  return false;
}

void AddPanel::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  // A panel can be shown again after a hide; the flag pairs each install with one removal.
  if (!_filtering) {
    qApp->installEventFilter(this);
    _filtering = true;
  }
  // The title gets the focus on the first show only, so a later show doesn't move the cursor. In
  // the to-do panel _title is null, and the quick-add bar is built with autofocus instead.
  if (!_focused && _title) {
    _focused = true;
    _title->setFocus(Qt::OtherFocusReason);
  }
}

void AddPanel::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  // A hidden panel must not react to presses elsewhere in the application.
  if (_filtering) {
    qApp->removeEventFilter(this);
    _filtering = false;
  }
}

}  // namespace mp
