/*
 * Lays out a tinted strip with an icon, a message and two buttons whose clicks run the callbacks
 * given to the constructor. It starts hidden, and apply() then shows or hides it according to
 * whether there is a message.
 */
#include "ui/shell/update_banner.h"

#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace mp {

UpdateBanner::UpdateBanner(const Theme& theme, std::function<void()> onWhatsNew, std::function<void()> onUpdate,
                           QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("updateBanner"));
  // The id selector keeps the tint on the strip itself and off its labels and buttons.
  setStyleSheet(QStringLiteral("#updateBanner { background: %1; }").arg(cssColor(withOpacity(theme.colors.primary, 0.14))));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 6, 12, 6);
  row->setSpacing(10);
  auto* icon = new QLabel(this);
  icon->setPixmap(materialIcon(QStringLiteral("system_update"), qcolor(theme.colors.primary), 20).pixmap(20, 20));
  row->addWidget(icon);
  _text = new QLabel(this);
  _text->setObjectName(QStringLiteral("updateBanner.text"));
  _text->setTextFormat(Qt::PlainText);
  _text->setFont(themeFont(theme, 14, 600));
  // Wraps rather than widen a phone-sized window.
  _text->setWordWrap(true);
  // Ignoring the label's preferred width lets the row squeeze it, so that the word wrap takes
  // effect.
  _text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(_text, 1);
  auto* whatsNew = new QPushButton(QStringLiteral("What's new"), this);
  whatsNew->setObjectName(QStringLiteral("updateBanner.whatsNew"));
  whatsNew->setProperty("kind", QStringLiteral("text"));
  // The callback is called without a check, so it must not be empty.
  connect(whatsNew, &QPushButton::clicked, this, [onWhatsNew = std::move(onWhatsNew)] { onWhatsNew(); });
  row->addWidget(whatsNew);
  auto* update = new QPushButton(QStringLiteral("Update now"), this);
  update->setObjectName(QStringLiteral("updateBanner.update"));
  // Set before the button is first styled, because a style sheet does not react to a later
  // property change by itself.
  update->setProperty("kind", QStringLiteral("filled"));
  connect(update, &QPushButton::clicked, this, [onUpdate = std::move(onUpdate)] { onUpdate(); });
  row->addWidget(update);
  hide();
}

void UpdateBanner::apply(const std::optional<QString>& text) {
  setVisible(text.has_value());
  if (text) _text->setText(*text);
}

// The label keeps its old text while the strip is hidden, so visibility decides. Asking relative
// to the parent gives the right answer even before the window itself is shown.
QString UpdateBanner::text() const { return isVisibleTo(parentWidget()) ? _text->text() : QString(); }

}  // namespace mp
