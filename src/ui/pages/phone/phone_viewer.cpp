/*
 * Shows phone notifications one at a time in a frameless dialog laid over the parent's window,
 * with a zoomable picture beside or above the text. The constructor builds the widgets once;
 * paging and clearing change the page list and then run apply(), which takes a fresh snapshot,
 * fills the widgets, starts loading the picture and ends in placeParts(). The page list must not
 * be empty when apply() runs, so its callers check that first. The dialog tracks its parent window
 * through an event filter, and each resize that changes the layout kind arranges the parts again.
 */
#include "ui/pages/phone/phone_viewer.h"

#include "core/async/spawn.h"
#include "core/phone/phone_hub.h"
#include "core/phone/phone_item_actions.h"
#include "core/ports/clipboard.h"
#include "core/state/app_state.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/phone/phone_card_snapshot.h"
#include "ui/phone/phone_image_cache.h"
#include "ui/phone/phone_picture.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_style.h"

#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace mp {

PhoneZoomView::PhoneZoomView(QWidget* parent) : QGraphicsView(parent) {
  _scene = new QGraphicsScene(this);
  _pixmap = _scene->addPixmap(QPixmap());
  _pixmap->setTransformationMode(Qt::SmoothTransformation);
  setScene(_scene);
  setBackgroundBrush(Qt::black);
  setFrameShape(QFrame::NoFrame);
  setDragMode(QGraphicsView::ScrollHandDrag);
  // Zooming keeps the point under the cursor in place, so the wheel zooms into what the user
  // points at.
  setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setRenderHint(QPainter::SmoothPixmapTransform);
}

void PhoneZoomView::setImage(const QImage& image) {
  if (image.isNull()) {
    const int mark = 48;
    _pixmap->setPixmap(materialIcon(QStringLiteral("broken_image"), QColor(255, 255, 255, 140), mark).pixmap(mark, mark));
  } else {
    _pixmap->setPixmap(QPixmap::fromImage(image));
  }
  // The scene rectangle is set anew for each picture, since a scene left to itself only grows and
  // would keep the panning range of an earlier, larger one.
  _scene->setSceneRect(_pixmap->boundingRect());
  fit();
}

void PhoneZoomView::fit() {
  _zoom = 1;
  applyZoom();
}

// The factor multiplies the current zoom, which stays between 1 (fitted) and kMaxZoom: at 7, a
// factor of 1.25 gives 8.75 and is held at 8.
void PhoneZoomView::zoomBy(double factor) {
  _zoom = std::clamp(_zoom * factor, 1.0, kMaxZoom);
  applyZoom();
}

// The final scale is the fitted scale times _zoom, so _zoom is relative to the viewport and not to
// the picture's pixels. A 2000x1000 picture in a 1000x800 viewport fits at min(1, 0.5, 0.8) = 0.5,
// and zoom 2 then shows it at its own size. An empty picture or a viewport without width is
// skipped, which also avoids dividing by zero.
void PhoneZoomView::applyZoom() {
  const QRectF picture = _pixmap->boundingRect();
  if (picture.isEmpty() || viewport()->width() <= 0) return;
  // The fitted scale never enlarges a small picture (or the broken mark) past its own size.
  const double fitted = std::min({1.0, viewport()->width() / picture.width(), viewport()->height() / picture.height()});
  setTransform(QTransform::fromScale(fitted * _zoom, fitted * _zoom));
  // The exact comparison holds because fit() and the clamp in zoomBy() both store exactly 1. When
  // zoomed in, the position is left alone so that panning is kept.
  if (_zoom == 1) centerOn(_pixmap);
}

void PhoneZoomView::wheelEvent(QWheelEvent* event) {
  // One wheel notch is 120 units, so two notches up give 1.25 squared, about 1.56, and one notch
  // down gives 0.8. Finer devices send fractions of a notch, which the power handles smoothly.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0) zoomBy(std::pow(1.25, steps));
  event->accept();
}

void PhoneZoomView::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  // The zoom is kept, but the fitted scale depends on the viewport and has to be worked out again.
  applyZoom();
}

namespace {

// Plain text format makes any markup in a notification appear literally instead of being rendered.
QLabel* viewerLabel(const Theme& t, double size, int weight, Argb color, bool selectable, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(themeFont(t, size, weight));
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  if (selectable) label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return label;
}

}  // namespace

PhoneViewer::PhoneViewer(const ViewContext& ctx, QList<PhoneItemPtr> items, qsizetype index, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr, Qt::FramelessWindowHint), _ctx(ctx) {
  setObjectName(QStringLiteral("phoneViewer"));
  _pages.items = std::move(items);
  // An index outside the list lands on the nearest page: 9 with five items becomes 4. The inner
  // max keeps the upper bound at 0 for an empty list.
  _pages.index = std::clamp<qsizetype>(index, 0, std::max<qsizetype>(0, _pages.items.size() - 1));
  const Theme& t = *_ctx.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(8, 6, 8, 6);
  bar->setSpacing(2);
  QToolButton* close = barButton(QStringLiteral("phoneViewer.close"), QStringLiteral("close"), QStringLiteral("Close  Esc"));
  connect(close, &QToolButton::clicked, this, &QDialog::accept);
  bar->addWidget(close);
  _position = new QLabel(this);
  _position->setObjectName(QStringLiteral("phoneViewer.position"));
  _position->setFont(themeFont(t, 16, 600));
  bar->addSpacing(6);
  bar->addWidget(_position);
  bar->addStretch(1);
  _newer = barButton(QStringLiteral("phoneViewer.newer"), QStringLiteral("chevron_left"), QStringLiteral("Newer (←)"));
  connect(_newer, &QToolButton::clicked, this, [this] { go(-1); });
  _older = barButton(QStringLiteral("phoneViewer.older"), QStringLiteral("chevron_right"), QStringLiteral("Older (→)"));
  connect(_older, &QToolButton::clicked, this, [this] { go(+1); });
  _copy = barButton(QStringLiteral("phoneViewer.copy"), QStringLiteral("content_copy"), QStringLiteral("Copy the text"));
  connect(_copy, &QToolButton::clicked, this, [this] { spawn(copyText(), QStringLiteral("copy phone text")); });
  _fit = barButton(QStringLiteral("phoneViewer.fit"), QStringLiteral("fit_screen"), QStringLiteral("Fit to screen"));
  connect(_fit, &QToolButton::clicked, this, [this] { _zoomView->fit(); });
  _clear = barButton(QStringLiteral("phoneViewer.clear"), QStringLiteral("delete_outline"), QString());
  connect(_clear, &QToolButton::clicked, this, [this] { clearShown(); });
  for (QToolButton* b : {_newer, _older, _copy, _fit, _clear}) bar->addWidget(b);
  column->addLayout(bar);

  _body = new QBoxLayout(QBoxLayout::LeftToRight);
  _body->setContentsMargins(0, 0, 0, 0);
  _body->setSpacing(0);
  column->addLayout(_body, 1);
  _zoomView = new PhoneZoomView(this);
  _zoomView->setObjectName(QStringLiteral("phoneViewer.picture"));
  // The picture goes in before the texts, so it is item 0 and the texts are item 1; placeParts()
  // sets the stretches by these positions.
  _body->addWidget(_zoomView);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("phoneViewer.texts"));
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _texts = scroll;
  auto* texts = new QWidget;
  auto* textColumn = new QVBoxLayout(texts);
  textColumn->setContentsMargins(24, 20, 24, 20);
  textColumn->setSpacing(10);
  auto* metaRow = new QHBoxLayout;
  metaRow->setSpacing(10);
  _icon = new PhonePicture(texts);
  _icon->setShape(PhonePicture::Shape::circle, 0);
  _icon->setFixedSize(36, 36);
  metaRow->addWidget(_icon);
  _meta = viewerLabel(t, 13, 500, t.colors.muted, false, texts);
  _meta->setObjectName(QStringLiteral("phoneViewer.meta"));
  metaRow->addWidget(_meta, 1);
  textColumn->addLayout(metaRow);
  _title = viewerLabel(t, 24, 700, t.colors.text, true, texts);
  _title->setObjectName(QStringLiteral("phoneViewer.title"));
  textColumn->addWidget(_title);
  _text = viewerLabel(t, 16, 400, t.colors.text, true, texts);
  _text->setObjectName(QStringLiteral("phoneViewer.text"));
  textColumn->addWidget(_text);
  _sub = viewerLabel(t, 14, 400, t.colors.muted, false, texts);
  _sub->setObjectName(QStringLiteral("phoneViewer.sub"));
  textColumn->addWidget(_sub);
  textColumn->addStretch(1);
  scroll->setWidget(texts);
  _body->addWidget(_texts);

  setFocusPolicy(Qt::StrongFocus);
  if (!_pages.items.isEmpty()) apply();
}

PhoneViewer::~PhoneViewer() = default;

QToolButton* PhoneViewer::barButton(const QString& name, const QString& icon, const QString& tip) {
  const Theme& t = *_ctx.theme;
  auto* b = new QToolButton(this);
  b->setObjectName(name);
  b->setIcon(materialIcon(icon, qcolor(t.colors.text), 22));
  b->setIconSize(QSize(22, 22));
  b->setToolTip(tip);
  b->setAutoRaise(true);
  // The keys belong to the viewer, not to the last button pressed.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// Brings every widget in line with the shown page. _picture has to be settled before placeParts(),
// which picks the layout from it.
void PhoneViewer::apply() {
  const PhoneHub* hub = _ctx.services.phoneHub;
  _snapshot = phoneViewerSnapshot(_pages, _ctx.state ? &_ctx.state->settings() : nullptr,
                                  _ctx.services.phoneCloud != nullptr);
  const PhoneItem& item = *_pages.shown();
  const std::optional<QString> file = item.image && hub ? hub->imageFile(item) : std::nullopt;
  // A picture counts only if its file is on disk; otherwise the page is laid out as text only.
  _picture = file && item.hasPicture() && QFileInfo::exists(*file);
  _position->setText(_snapshot.position);
  _newer->setEnabled(_snapshot.newer);
  _older->setEnabled(_snapshot.older);
  _fit->setVisible(_picture);
  _clear->setToolTip(_snapshot.clearTip);
  setPlainText(_meta, _snapshot.meta);
  setPlainText(_title, _snapshot.title);
  setPlainText(_text, _snapshot.text);
  _text->setVisible(!_snapshot.text.isEmpty());
  setPlainText(_sub, _snapshot.sub);
  _sub->setVisible(!_snapshot.sub.isEmpty());
  // An item whose file isn't a picture of its own shows that file as the small round icon beside
  // the meta line.
  const bool appIcon = file && !item.hasPicture();
  _icon->setVisible(appIcon);
  if (appIcon) _icon->setFile(file, kPhoneIconWidth);
  if (_picture) {
    const QString shown = *file;
    PhoneImageCache::instance().load(shown, kPhoneViewerWidth, this, [this, shown](const QImage& image) {
      // Paged on meanwhile.
      const PhoneHub* h = _ctx.services.phoneHub;
      // The load may finish after the user has paged or cleared, so the path of the page now shown
      // is compared with the requested one and a late image is dropped.
      if (_pages.items.isEmpty() || !h || h->imageFile(*_pages.shown()) != shown) return;
      _zoomView->setImage(image);
    });
  }
  // Drops the zoom left from the previous page without waiting for the new image.
  _zoomView->fit();
  placeParts();
}

void PhoneViewer::placeParts() {
  _layout = phoneViewerLayout(width(), _picture);
  _zoomView->setVisible(_picture);
  // Lifts the width limits of the previous layout first; the fixed 380 of the side layout would
  // otherwise persist in the stacked one.
  _texts->setMaximumWidth(QWIDGETSIZE_MAX);
  _texts->setMinimumWidth(0);
  switch (_layout) {
    case PhoneViewerLayout::textOnly:
      _body->setDirection(QBoxLayout::LeftToRight);
      _texts->setMaximumWidth(760);
      _body->setAlignment(_texts, Qt::AlignHCenter);
      break;
    case PhoneViewerLayout::side:
      _body->setDirection(QBoxLayout::LeftToRight);
      _body->setAlignment(_texts, {});
      _texts->setFixedWidth(380);
      _body->setStretch(0, 1);
      _body->setStretch(1, 0);
      break;
    case PhoneViewerLayout::stacked:
      _body->setDirection(QBoxLayout::TopToBottom);
      _body->setAlignment(_texts, {});
      // Picture and texts share the height about 3 to 2, so 1000 pixels split into roughly 600 and
      // 400.
      _body->setStretch(0, 3);
      _body->setStretch(1, 2);
      break;
  }
}

void PhoneViewer::go(int step) {
  if (!_pages.go(step)) return;
  apply();
}

void PhoneViewer::clearShown() {
  if (_pages.items.isEmpty()) return;
  // Holds its own pointer, because the list drops its entry in removeShown() below.
  const PhoneItemPtr item = _pages.shown();
  if (_ctx.services.phoneHub)
    dismissPhoneItem(item, *_ctx.services.phoneHub, _ctx.services.phoneCloud,
                     _ctx.state ? &_ctx.state->settings() : nullptr);
  // False means the last page is gone, and with nothing left to show the viewer closes.
  if (!_pages.removeShown()) {
    accept();
    return;
  }
  apply();
}

QCoro::Task<> PhoneViewer::copyText() {
  // The viewer can be destroyed while the clipboard call is awaited. The guard detects that, and
  // the copied context stays usable because it lives in the coroutine and not in the viewer.
  QPointer<PhoneViewer> self(this);
  const ViewContext ctx = _ctx;
  bool copied = false;
  if (ctx.services.clipboard) {
    auto setting = ctx.services.clipboard->setText(_snapshot.copyText);
    copied = co_await std::move(setting);
  }
  if (!self) co_return;
  auto telling = ctx.presenter->snackbar(
      this, {.text = copied ? QStringLiteral("Copied") : QStringLiteral("Couldn't copy the text."),
             .duration = seconds(4)});
  co_await std::move(telling);
}

void PhoneViewer::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: go(-1); break;
    case Qt::Key_Right: go(+1); break;
    case Qt::Key_Delete: clearShown(); break;
    case Qt::Key_Escape: accept(); break;
    // Other keys go to QDialog and return at once, leaving the event's accepted state to it.
    default: return QDialog::keyPressEvent(event);
  }
  event->accept();
}

void PhoneViewer::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Widgets move only when the layout kind changes, as when the width crosses the side-by-side
  // threshold; within one kind Qt's layout does the rest.
  if (!_pages.items.isEmpty() && phoneViewerLayout(width(), _picture) != _layout) placeParts();
}

void PhoneViewer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  followWindow();
  activateWindow();
  // Takes the keyboard focus so that the paging, clearing and closing keys work from the start.
  setFocus(Qt::OtherFocusReason);
}

// Safe to call repeatedly: the event filter moves only when the parent's window is a different
// one, while the geometry is copied each time.
void PhoneViewer::followWindow() {
  QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
  if (window != _window) {
    if (_window) _window->removeEventFilter(this);
    _window = window;
    if (_window) _window->installEventFilter(this);
  }
  if (_window) setGeometry(_window->geometry());
}

bool PhoneViewer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _window && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) followWindow();
  // The event is only observed, so the window still handles its own move or resize.
  return QDialog::eventFilter(watched, event);
}

QCoro::Task<> openPhoneViewer(ViewContext ctx, QWidget* parent, QList<PhoneItemPtr> items, qsizetype index) {
  // An empty list completes at once without creating a dialog, as there would be no page to show.
  if (items.isEmpty()) co_return;
  auto* viewer = new PhoneViewer(ctx, std::move(items), index, parent);
  auto shown = ctx.presenter->dialog(viewer);
  co_await std::move(shown);
}

}  // namespace mp
