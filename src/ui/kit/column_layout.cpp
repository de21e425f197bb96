/*
 * Installs a margin-free vertical layout, so the box must not have one already.
 */
#include "ui/kit/column_layout.h"

#include <QVBoxLayout>

namespace mp {

QVBoxLayout* columnOf(QWidget* box, int spacing) {
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

}  // namespace mp
