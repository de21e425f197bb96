#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace mp {

// A phone notification's stored picture cropped to fill its box, decoded off
// the UI thread no wider than asked. The previous picture stays on screen
// while a changed one loads; a file that cannot be read shows a dim box with
// a broken-image mark.
class PhonePicture final : public QWidget {
  Q_OBJECT

 public:
  enum class Shape { topRounded, rounded, circle };

  explicit PhonePicture(QWidget* parent = nullptr);

  void setShape(Shape shape, double radius);
  // Height as a share of the width (9 / 16 across a card); 0 keeps the size set from outside.
  void setAspect(double aspect);
  bool hasHeightForWidth() const override { return _aspect > 0; }
  int heightForWidth(int width) const override { return qRound(width * _aspect); }
  QSize sizeHint() const override;
  // None shows the broken-image box.
  void setFile(const std::optional<QString>& file, int decodeWidth);
  bool failed() const { return _failed; }
  bool loading() const { return _loading; }
  const QImage& image() const { return _image; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void show(const QImage& image);

  Shape _shape = Shape::rounded;
  double _radius = 0;
  double _aspect = 0;
  std::optional<QString> _file;
  int _width = 0;
  QImage _image;
  bool _failed = false;
  bool _loading = false;
};

}  // namespace mp
