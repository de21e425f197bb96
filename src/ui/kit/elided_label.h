#pragma once

#include <QWidget>

namespace mp {

// One line of plain text, cut with an ellipsis when it does not fit.
class ElidedLabel : public QWidget {
  Q_OBJECT

 public:
  explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return _text; }
  void setColor(const QColor& color);
  void setAlignment(Qt::Alignment alignment);
  // The text as drawn at the current width.
  QString shownText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString _text;
  QColor _color;
  Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace mp
