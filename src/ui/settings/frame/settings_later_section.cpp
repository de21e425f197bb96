/*
 * Lays out a fixed body for a settings section: the title, one muted line of text made from that
 * title, and a stretch below that keeps both at the top however tall the page is.
 */
#include "ui/settings/frame/settings_later_section.h"

#include "ui/kit/muted_label.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/shell/section_placeholder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mp {

SettingsLaterSection::SettingsLaterSection(const Theme& theme, const QString& title, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new SettingsTitle(theme, title, this));
  QLabel* line = makeMutedLabel(theme, 15, this);
  line->setObjectName(QStringLiteral("placeholder.line"));
  line->setText(SectionPlaceholder::laterLine(title));
  line->setContentsMargins(4, 0, 4, 0);
  column->addWidget(line);
  column->addStretch(1);
}

}  // namespace mp
