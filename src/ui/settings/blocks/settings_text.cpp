/*
 * Builds the two text pieces of a section, a heading and a hint with an icon; both set their text
 * once, in the constructor, and text() reads it back from the label.
 */
#include "ui/settings/blocks/settings_text.h"

#include "ui/kit/muted_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mp {

SettingsTitle::SettingsTitle(const Theme& theme, const QString& text, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 18, 4, 8);
  _label = new QLabel(this);
  _label->setFont(themeFont(theme, 17, 700));
  _label->setAccessibleName(text);
  setPlainText(_label, text);
  column->addWidget(_label);
}

QString SettingsTitle::text() const { return _label->text(); }

SettingsHint::SettingsHint(const Theme& theme, const QString& text, QWidget* parent) : QWidget(parent) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(4, 10, 4, 4);
  line->setSpacing(8);
  auto* bulb = new QLabel(this);
  bulb->setPixmap(materialIcon(QStringLiteral("lightbulb"), qcolor(theme.colors.muted), 16).pixmap(16, 16));
  bulb->setAlignment(Qt::AlignTop);
  _label = makeMutedLabel(theme, theme.text.bodySmall.size, this);
  setPlainText(_label, text);
  // Top alignment keeps the bulb beside the first line when the text wraps, and the label's
  // stretch gives the text the rest of the width.
  line->addWidget(bulb, 0, Qt::AlignTop);
  line->addWidget(_label, 1);
}

QString SettingsHint::text() const { return _label->text(); }

}  // namespace mp
