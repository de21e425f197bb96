/*
 * Covers a window with a form whose panel fills it when narrow, or sits centred over a dimmed
 * backdrop when wide. The constructor builds the panel, watches the parent window for resizes and
 * shows the form at once; place recomputes the panel on each resize and restyles it when the mode
 * flips. The Cancel and close buttons, Escape and a backdrop press all meet in cancel, which emits
 * cancelled and then calls close, while Save only emits its signal. close takes effect once,
 * guarded by _closed, and leaves the deletion to the event loop.
 */
#include "ui/kit/full_window_form.h"

#include "ui/kit/quiet_set.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace mp {

namespace {
constexpr int kPageWidthLimit = 700;
}

bool formShowsAsDialog(int windowWidth) { return windowWidth > kPageWidthLimit; }

// The parent is the top-level window of the widget passed in, so the form covers all of it. The
// theme is copied.
FullWindowForm::FullWindowForm(QWidget* inWindow, const Theme& theme, const QString& title)
    : QWidget(inWindow->window()), _theme(theme) {
  setObjectName(QStringLiteral("form"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  _panel = new QFrame(this);
  _panel->setObjectName(QStringLiteral("form.panel"));
  auto* column = new QVBoxLayout(_panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(20, 12, 12, 8);
  header->setSpacing(4);
  _title = new QLabel(_panel);
  _title->setObjectName(QStringLiteral("form.title"));
  _title->setFont(themeFont(theme, theme.text.titleLarge));
  setPlainText(_title, title);
  header->addWidget(_title, 1);
  _headerButtons = new QHBoxLayout;
  _headerButtons->setSpacing(4);
  header->addLayout(_headerButtons);
  // addHeaderButton uses _panel and _headerButtons, so both must exist by now.
  auto* close = addHeaderButton(QStringLiteral("close"), QStringLiteral("Close"), QStringLiteral("form.close"));
  // The close button stays last; buttons added later go before it.
  _headerButtons->removeWidget(close);
  header->addWidget(close);
  connect(close, &QPushButton::clicked, this, &FullWindowForm::cancel);
  column->addLayout(header);

  _scroll = new QScrollArea(_panel);
  _scroll->setObjectName(QStringLiteral("form.scroll"));
  _scroll->setWidgetResizable(true);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(_scroll, 1);

  auto* divider = new QFrame(_panel);
  divider->setObjectName(QStringLiteral("form.divider"));
  divider->setFixedHeight(1);
  column->addWidget(divider);
  _divider = divider;

  _footer = new QWidget(_panel);
  auto* footer = new QHBoxLayout(_footer);
  footer->setContentsMargins(16, 10, 16, 12);
  footer->setSpacing(8);
  _footerButtons = new QHBoxLayout;
  _footerButtons->setSpacing(8);
  footer->addLayout(_footerButtons);
  footer->addStretch(1);
  _cancel = new QPushButton(QStringLiteral("Cancel"), _panel);
  _cancel->setObjectName(QStringLiteral("form.cancel"));
  _cancel->setProperty("kind", QStringLiteral("text"));
  _save = new QPushButton(QStringLiteral("Save"), _panel);
  _save->setObjectName(QStringLiteral("form.save"));
  _save->setIcon(materialIcon(QStringLiteral("check"), qcolor(theme.colors.onPrimary), 18));
  footer->addWidget(_cancel);
  footer->addWidget(_save);
  column->addWidget(_footer);
  connect(_cancel, &QPushButton::clicked, this, &FullWindowForm::cancel);
  connect(_save, &QPushButton::clicked, this, &FullWindowForm::saveRequested);

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Works only while the focus is in the form, which is why the constructor ends by taking it.
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, &FullWindowForm::cancel);

  // The form is in no layout of the window, so it learns of a new window size through this filter.
  parentWidget()->installEventFilter(this);
  // A press on a plain part of the panel can then focus the form and not a widget behind it, which
  // keeps Escape working.
  setFocusPolicy(Qt::StrongFocus);
  place();
  show();
  raise();
  setFocus();  // keys go to the form, not to the page under it
}

void FullWindowForm::setTitle(const QString& title) { setPlainText(_title, title); }

void FullWindowForm::setBody(QWidget* body) {
  body->setObjectName(body->objectName().isEmpty() ? QStringLiteral("form.body") : body->objectName());
  body->setAutoFillBackground(false);
  // The scroll area takes ownership and deletes a body set earlier, so pointers into that one end
  // here.
  _scroll->setWidget(body);
  restyle();
}

QWidget* FullWindowForm::body() const { return _scroll->widget(); }

namespace {
// Not hidden on purpose, itself or a container up to `root`; a control added to a
// shown layout is shown only on a later turn, and counts as shown already.
bool meantToShow(const QWidget* w, const QWidget* root) {
  // Popups and other windows are left out, because the Tab order joins only widgets of one window.
  // The explicit flag tells a deliberate hide from a control that has just not been shown yet.
  for (; w && w != root; w = w->parentWidget())
    if (w->isWindow() || (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))) return false;
  return true;
}
}  // namespace

// Needs another call after the body's controls change. It links each control that takes Tab to the
// one before: with fields A, B and C where B is hidden, Tab goes A, C, Cancel. Without a body or
// such controls the order stays as it was.
void FullWindowForm::chainFocus() {
  QWidget* body = _scroll->widget();
  if (!body) return;
  QWidget* previous = nullptr;
  for (QWidget* w : body->findChildren<QWidget*>()) {
    if (!(w->focusPolicy() & Qt::TabFocus) || !meantToShow(w, body)) continue;
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
  if (previous) setTabOrder(previous, _cancel);
}

QPushButton* FullWindowForm::addHeaderButton(const QString& icon, const QString& tooltip, const QString& name) {
  auto* button = new QPushButton(_panel);
  button->setObjectName(name);
  button->setProperty("kind", QStringLiteral("text"));
  button->setIcon(materialIcon(icon, qcolor(_theme.colors.muted), 22));
  button->setIconSize(QSize(22, 22));
  button->setStyleSheet(QStringLiteral("QPushButton { padding: 7px; }"));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setCursor(Qt::PointingHandCursor);
  _headerButtons->addWidget(button);
  return button;
}

QPushButton* FullWindowForm::addHeaderTextButton(const QString& icon, const QString& text, const QString& name) {
  auto* button = new QPushButton(text, _panel);
  button->setObjectName(name);
  button->setProperty("kind", QStringLiteral("text"));
  button->setIcon(materialIcon(icon, qcolor(_theme.colors.primary), 18));
  button->setCursor(Qt::PointingHandCursor);
  _headerButtons->addWidget(button);
  return button;
}

void FullWindowForm::hideFooter() {
  _divider->hide();
  _footer->hide();
}

QPushButton* FullWindowForm::addFooterButton(const QString& icon, const QString& text, const QString& name) {
  auto* button = new QPushButton(text, _panel);
  button->setObjectName(name);
  button->setProperty("kind", QStringLiteral("text"));
  if (!icon.isEmpty()) button->setIcon(materialIcon(icon, qcolor(_theme.colors.primary), 18));
  _footerButtons->addWidget(button);
  return button;
}

// _closed is set before anything is emitted, so a slot that calls close again does nothing.
// deleteLater lets the click and the slots that led here finish on a live object.
void FullWindowForm::close() {
  if (_closed) return;
  _closed = true;
  hide();
  emit closed();
  deleteLater();
}

void FullWindowForm::cancel() {
  if (_closed) return;
  // Emitted while the form is still open, so a listener can still read its fields; if one calls
  // close itself, the call below does nothing.
  emit cancelled();
  close();
}

void FullWindowForm::restyle() {
  const ThemeColors& c = _theme.colors;
  const int radius = _dialog ? static_cast<int>(_theme.measures.dialogRadius) : 0;
  // The dots in the object names are escaped, as a plain dot starts a class selector. The last
  // rule reaches the viewport and the body in it, so the panel's background shows through.
  _panel->setStyleSheet(QStringLiteral("#form\\.panel { background: %1; border-radius: %2px; }"
                                       "#form\\.divider { background: %3; }"
                                       "#form\\.scroll, #form\\.scroll > QWidget > QWidget { background: transparent; }")
                            .arg(cssColor(_dialog ? c.surface : c.background))
                            .arg(radius)
                            .arg(cssColor(c.hairline)));
}

void FullWindowForm::place() {
  QWidget* window = parentWidget();
  setGeometry(window->rect());
  const bool dialog = formShowsAsDialog(window->width());
  // The empty sheet marks the first call: in a narrow window _dialog is already false, and the
  // panel would otherwise go unstyled.
  if (dialog != _dialog || _panel->styleSheet().isEmpty()) {
    _dialog = dialog;
    restyle();
  }
  if (!_dialog) {
    _panel->setGeometry(rect());
    return;
  }
  // In a window of 1000 × 700 the room is 952 × 652, so the panel is 620 × 652 at x 190 and y 24.
  const QRect room = rect().adjusted(kInset, kInset, -kInset, -kInset);
  const int w = std::min(kMaxWidth, room.width());
  const int h = std::min(kMaxHeight, room.height());
  _panel->setGeometry(room.x() + (room.width() - w) / 2, room.y() + (room.height() - h) / 2, w, h);
}

void FullWindowForm::paintEvent(QPaintEvent*) {
  if (!_dialog) return;
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 110));
}

void FullWindowForm::mousePressEvent(QMouseEvent* event) {
  // The press is not passed on even when it cancels nothing, so the page behind the form does not
  // get it.
  if (_dialog && !_panel->geometry().contains(event->position().toPoint())) cancel();
}

void FullWindowForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return cancel();
  QWidget::keyPressEvent(event);
}

bool FullWindowForm::eventFilter(QObject* watched, QEvent* event) {
  // The filter lets the event through, so the window still handles its own resize.
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

}  // namespace mp
