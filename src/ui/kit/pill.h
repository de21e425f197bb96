#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

#include <optional>

namespace mp {

// A fully rounded badge with bold text at size f, padded 0.65 f across and
// 0.2 f up and down. Solid: filled with the colour, near-black text on a light
// colour and white on a dark one. Otherwise: the colour at 14 % under text in
// the colour. The colour defaults to the theme's secondary text colour.
class Pill : public QWidget {
  Q_OBJECT

 public:
  Pill(const Theme& theme, const QString& text, std::optional<Argb> color = std::nullopt, bool solid = false,
       double fontSize = 12.5, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return _text; }
  Argb fillColor() const;
  Argb textColor() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString _text;
  Argb _color;
  bool _solid;
  double _fontSize;
};

}  // namespace mp
