#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace mp {

// One display as the desktop reports it, in logical pixels of the virtual screen.
struct DisplayReading {
  QString id;
  QString name;
  QSizeF fullSize;
  // The work area: the display without panels and taskbars.
  QPointF workPosition;
  QSizeF workSize;
};

// The desktop's displays. A failed read throws.
class Displays {
 public:
  virtual ~Displays() = default;
  virtual QList<DisplayReading> all() = 0;
  virtual QString primaryId() = 0;
};

}  // namespace mp
