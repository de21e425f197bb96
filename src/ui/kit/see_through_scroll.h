#pragma once

#include <QScrollArea>

namespace mp {

// A scroll area that lets the page or card behind it show through: the area,
// its viewport and the scrolled widget paint no background of their own.
inline void makeSeeThrough(QScrollArea* scroll) {
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; }"));
}

}  // namespace mp
