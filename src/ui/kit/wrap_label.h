#pragma once

#include <QLabel>

#include <array>

namespace mp {

// A word-wrapped label that remembers the heights it measured for its last
// few widths. While a screen is built its layouts ask each label for the same
// widths again and again, and a plain QLabel lays its text out anew for every
// answer. Any change of text, font, margins or format forgets them.
class WrapLabel : public QLabel {
 public:
  explicit WrapLabel(QWidget* parent = nullptr);

  int heightForWidth(int width) const override;

 private:
  struct Measured {
    int width = -1;
    int height = 0;
  };
  struct Inputs {
    QString text;
    QFont font;
    QMargins margins;
    int margin = 0;
    int indent = 0;
    Qt::Alignment alignment;
    Qt::TextFormat format = Qt::AutoText;
    bool wrap = false;
    bool operator==(const Inputs&) const = default;
  };
  Inputs inputs() const;

  mutable Inputs _measuredWith;
  mutable std::array<Measured, 4> _measured;
  mutable int _next = 0;
};

}  // namespace mp
