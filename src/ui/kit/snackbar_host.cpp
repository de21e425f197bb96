/*
 * Shows one snack at a time over its window and reports the end through a stored callback.
 * present() ends the old snack, fills in the new one, places and shows it, and starts the timer
 * unless it waits. The buttons, the timer, dismiss() and a replacement all end in finish(), which
 * takes the callback out of `_done` before running it, so it cannot run twice. An event filter on
 * the window keeps the bar in place.
 */
#include "ui/kit/snackbar_host.h"

#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace mp {

// build: on its own: bottom_sheet.cpp beside it has a kMaxWidth of its own.
namespace {
// Must match the `#snackbar` selectors in the style sheet; of() also finds the host by it.
const char* const kHostName = "snackbar";
constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;
}  // namespace

SnackbarHost* SnackbarHost::of(QWidget* inWindow, const Theme& theme) {
  QWidget* window = inWindow->window();
  // A host found here keeps the theme it was made with; `theme` counts only for a new one.
  if (auto* host = window->findChild<SnackbarHost*>(QString::fromLatin1(kHostName), Qt::FindDirectChildrenOnly))
    return host;
  return new SnackbarHost(window, theme);
}

SnackbarHost::SnackbarHost(QWidget* window, const Theme& theme) : QFrame(window) {
  setObjectName(QString::fromLatin1(kHostName));
  const ThemeColors& c = theme.colors;
  setStyleSheet(QStringLiteral("#snackbar { background: %1; border-radius: %2px; }"
                               "#snackbar QLabel { color: %3; background: transparent; }"
                               "#snackbar QPushButton { background: transparent; color: %4; border: none;"
                               " padding: 6px 10px; font-weight: 600; }")
                    .arg(cssColor(c.snackBackground))
                    .arg(theme.measures.snackRadius)
                    .arg(cssColor(c.snackText), cssColor(c.snackAction)));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 8, 8, 8);
  layout->setSpacing(8);
  _text = new QLabel(this);
  // Markup in a message is shown as typed.
  _text->setTextFormat(Qt::PlainText);
  _text->setWordWrap(true);
  _text->setFont(themeFont(theme, 14, 500));
  _action = new QPushButton(this);
  _action->setObjectName(QStringLiteral("snackbar.action"));
  _action->setFont(themeFont(theme, 14, 600));
  _action->setCursor(Qt::PointingHandCursor);
  _close = new QPushButton(this);
  _close->setObjectName(QStringLiteral("snackbar.close"));
  _close->setIcon(materialIcon(QStringLiteral("close"), qcolor(c.snackText), 18));
  _close->setToolTip(QStringLiteral("Dismiss"));
  _close->setAccessibleName(QStringLiteral("Dismiss"));
  _close->setCursor(Qt::PointingHandCursor);
  layout->addWidget(_text, 1);
  layout->addWidget(_action);
  layout->addWidget(_close);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(18);
  shadow->setOffset(0, 4);
  shadow->setColor(QColor(0, 0, 0, 70));
  setGraphicsEffect(shadow);
  connect(_action, &QPushButton::clicked, this, [this] { finish(true); });
  connect(_close, &QPushButton::clicked, this, [this] { finish(false); });
  window->installEventFilter(this);
  hide();
}

SnackbarHost::~SnackbarHost() {
  // A snack still showing ends unanswered with its window.
  if (auto done = std::exchange(_done, nullptr)) done(false);
}

quint64 SnackbarHost::present(const SnackRequest& request, std::function<void(bool)> done) {
  // Must come before `_done` is replaced, or the new callback would be the one told that its snack
  // ended.
  finish(false);
  _done = std::move(done);
  _text->setText(request.text);
  _action->setText(request.action);
  _action->setVisible(!request.action.isEmpty());
  _close->setVisible(request.waits);
  // Comes after the texts and the buttons' visibility are set, because place() measures them.
  place();
  show();
  raise();
  if (!request.waits) _timer.start(request.duration, [this] { finish(false); });
  // The first snack gets 1, as the count starts at 0 and is raised before it is returned.
  return ++_number;
}

void SnackbarHost::dismiss() { finish(false); }

void SnackbarHost::dismiss(quint64 number) {
  // After snacks 1 and 2, dismiss(1) does nothing; if the latest has already ended, finish() finds
  // no callback to run.
  if (number == _number) finish(false);
}

// Also empty while the window is hidden, since isVisible() needs the ancestors shown too.
QString SnackbarHost::text() const { return isVisible() ? _text->text() : QString(); }

void SnackbarHost::finish(bool action) {
  _timer.stop();
  hide();
  // Runs last: a callback may present the next snack, which a later hide() would take down again.
  if (auto done = std::exchange(_done, nullptr)) done(action);
}

void SnackbarHost::place() {
  QWidget* window = parentWidget();
  // A window 1000 wide gives 560, one 400 wide gives 368; one 140 wide gives 108, which the next
  // line raises to 120.
  const int width = std::min(kMaxWidth, window->width() - 2 * kMargin);
  setFixedWidth(std::max(120, width));
  // The width is fixed first, so the height found here fits the text as wrapped at that width.
  adjustSize();
  move((window->width() - this->width()) / 2, window->height() - height() - kMargin);
}

bool SnackbarHost::eventFilter(QObject* watched, QEvent* event) {
  // A hidden bar is skipped, as present() places it before showing it.
  if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
  return QFrame::eventFilter(watched, event);
}

}  // namespace mp
