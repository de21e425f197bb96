/*
 * Stacks a page header over one muted line made from the title, with a stretch below that keeps
 * both at the top.
 */
#include "ui/shell/section_placeholder.h"

#include "ui/kit/muted_label.h"
#include "ui/kit/page_header.h"
#include "ui/kit/sizes.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mp {

SectionPlaceholder::SectionPlaceholder(const Theme& theme, const QString& title, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new PageHeader(theme, title, QString(), {}, std::nullopt, this));
  QLabel* line = makeMutedLabel(theme, 15, this);
  line->setObjectName(QStringLiteral("placeholder.line"));
  line->setText(laterLine(title));
  column->addWidget(line);
  _line = line;
  column->addStretch(1);
}

// The line gets its margins here and not in the constructor; Qt delivers a resize event before a
// widget is first shown, so they are set in time.
void SectionPlaceholder::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // In line with the header's padding, which follows the window's size.
  const int side = Sizes::phone(this) ? 16 : 24;
  _line->setContentsMargins(side, 8, side, 0);
}

// "Notes" gives "The Notes page comes in a later version."
QString SectionPlaceholder::laterLine(const QString& title) {
  return QStringLiteral("The ") + title + QStringLiteral(" page comes in a later version.");
}

}  // namespace mp
