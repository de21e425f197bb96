/*
 * Covers a whole window with a dark layer and holds a panel at its bottom edge. place() sizes
 * both, and runs at construction, after new content and on each resize of the window. choose() and
 * dismiss() both end the sheet: the first call wins, emits its signal and schedules the deletion,
 * so callers must not use the pointer after that.
 */
#include "ui/kit/bottom_sheet.h"

#include "ui/kit/quiet_set.h"
#include "ui/theme/theme_style.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace mp {

namespace {
constexpr int kMaxWidth = 640;
}

// The parent is the top-level window of the widget passed in, so the sheet covers all of it.
// Showing the sheet is left to the caller.
BottomSheet::BottomSheet(QWidget* inWindow, const Theme& theme, const QString& title)
    : QWidget(inWindow->window()) {
  setObjectName(QStringLiteral("sheet"));
  setFocusPolicy(Qt::StrongFocus);
  _panel = new QFrame(this);
  _panel->setObjectName(QStringLiteral("sheet.panel"));
  const int r = static_cast<int>(theme.measures.sheetRadius);
  // The dots in the object names are escaped, as a style sheet would otherwise read them as class
  // selectors.
  _panel->setStyleSheet(QStringLiteral("#sheet\\.panel { background: %1; border-top-left-radius: %2px;"
                                       " border-top-right-radius: %2px; }"
                                       "#sheet\\.handle { background: %3; border-radius: 2px; }")
                            .arg(cssColor(theme.colors.surface))
                            .arg(r)
                            .arg(cssColor(theme.colors.outline)));
  auto* outer = new QVBoxLayout(_panel);
  outer->setContentsMargins(20, 10, 20, 20);
  outer->setSpacing(12);
  auto* handle = new QFrame(_panel);
  handle->setObjectName(QStringLiteral("sheet.handle"));
  handle->setFixedSize(36, 4);
  outer->addWidget(handle, 0, Qt::AlignHCenter);
  if (!title.isEmpty()) {
    auto* label = new QLabel(_panel);
    setPlainText(label, title);
    label->setFont(themeFont(theme, theme.text.titleLarge));
    outer->addWidget(label);
  }
  _body = new QVBoxLayout;
  _body->setContentsMargins(0, 0, 0, 0);
  outer->addLayout(_body);
  // A child widget does not follow its parent's size by itself; eventFilter() does that here.
  parentWidget()->installEventFilter(this);
  place();
}

void BottomSheet::setContent(QWidget* content) {
  content->setParent(_panel);
  _body->addWidget(content);
  place();
}

void BottomSheet::choose(const QString& key) {
  if (_ended) return;
  // Set before the signal, so a slot that calls back into the sheet does nothing. Deletion is
  // deferred because the call may come from an event handler of the sheet or its content.
  _ended = true;
  hide();
  emit chosen(key);
  deleteLater();
}

void BottomSheet::dismiss() {
  if (_ended) return;
  _ended = true;
  hide();
  emit dismissed();
  deleteLater();
}

void BottomSheet::place() {
  QWidget* window = parentWidget();
  setGeometry(window->rect());
  const int width = std::min(kMaxWidth, window->width());
  _panel->setFixedWidth(width);
  // Wrapping content (chips, long texts) is as tall as it is at this width.
  const QLayout* column = _panel->layout();
  const int natural = column && column->hasHeightForWidth() ? column->totalHeightForWidth(width) : _panel->sizeHint().height();
  // In a window of 1000 × 800 the panel is 640 wide, starts at x = 180 and is at most 720 high.
  const int height = std::min(natural, window->height() * 9 / 10);
  _panel->setGeometry((window->width() - width) / 2, window->height() - height, width, height);
}

void BottomSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 100));
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
  // Presses that the panel's widgets ignore arrive here too, hence the test.
  if (!_panel->geometry().contains(event->position().toPoint())) dismiss();
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return dismiss();
  QWidget::keyPressEvent(event);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  // The base returns false, so the window still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

}  // namespace mp
