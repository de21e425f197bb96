#pragma once

#include "ui/kit/view_context.h"
#include "ui/pages/phone/phone_viewer_snapshot.h"

#include <QCoroTask>
#include <QDialog>
#include <QGraphicsView>

class QGraphicsPixmapItem;
class QGraphicsScene;
class QLabel;
class QToolButton;
class QBoxLayout;

namespace mp {

class PhonePicture;

// A picture fitted into a black area that the wheel zooms (up to 8 times the
// fitted size) and a drag pans.
class PhoneZoomView final : public QGraphicsView {
  Q_OBJECT

 public:
  explicit PhoneZoomView(QWidget* parent = nullptr);
  // A null image shows the broken-image mark.
  void setImage(const QImage& image);
  // Back to the fitted picture.
  void fit();
  double zoom() const { return _zoom; }
  void zoomBy(double factor);

  static constexpr double kMaxZoom = 8;

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyZoom();

  QGraphicsScene* _scene;
  QGraphicsPixmapItem* _pixmap;
  double _zoom = 1;
};

// The full-window viewer of phone notifications: one at a time, newest first,
// with the picture large and zoomable. ←/→ page, Del clears the shown one
// (here and, as set, on the phone), Esc closes.
class PhoneViewer final : public QDialog {
  Q_OBJECT

 public:
  PhoneViewer(const ViewContext& ctx, QList<PhoneItemPtr> items, qsizetype index, QWidget* parent);
  ~PhoneViewer() override;

  const PhoneViewerPages& pages() const { return _pages; }
  const PhoneViewerSnapshot& snapshot() const { return _snapshot; }
  PhoneViewerLayout layoutShown() const { return _layout; }
  PhoneZoomView* zoomView() const { return _zoomView; }

  void go(int step);
  void clearShown();
  QCoro::Task<> copyText();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QToolButton* barButton(const QString& name, const QString& icon, const QString& tip);
  void apply();
  void placeParts();
  void followWindow();

  ViewContext _ctx;
  PhoneViewerPages _pages;
  PhoneViewerSnapshot _snapshot;
  PhoneViewerLayout _layout = PhoneViewerLayout::textOnly;
  bool _picture = false;
  QLabel* _position;
  QToolButton* _newer;
  QToolButton* _older;
  QToolButton* _copy;
  QToolButton* _fit;
  QToolButton* _clear;
  QBoxLayout* _body;
  PhoneZoomView* _zoomView;
  QWidget* _texts;
  PhonePicture* _icon;
  QLabel* _meta;
  QLabel* _title;
  QLabel* _text;
  QLabel* _sub;
  QWidget* _window = nullptr;
};

// Opens the viewer over `parent`'s window on `items` at `index`; completes when it closes.
QCoro::Task<> openPhoneViewer(ViewContext ctx, QWidget* parent, QList<PhoneItemPtr> items, qsizetype index);

}  // namespace mp
