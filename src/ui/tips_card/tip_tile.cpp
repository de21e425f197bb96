/*
 * Builds one suggestion box from a tip, entirely in the constructor, and passes its two button
 * clicks on to callbacks given by the owner. The tile keeps no state and changes no settings
 * itself; a changed tip needs a new tile.
 */
#include "ui/tips_card/tip_tile.h"

#include "ui/kit/muted_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/soft_icon.h"
#include "ui/theme/theme_style.h"
#include "ui/tips_card/tips_card_snapshot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

TipTile::TipTile(const Theme& t, const Tip& tip, std::function<void()> onApply, std::function<void()> onNo,
                 QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("tip.") + tip.id);
  // Qt style sheets write the namespace separator "::" as "--", so this selects mp::TipTile.
  // Naming the class keeps the background and the round corners off the child labels and buttons.
  // The tint is a little stronger on a dark theme, 0.08 against 0.06.
  setStyleSheet(QStringLiteral("mp--TipTile { background: %1; border-radius: 14px; }")
                    .arg(cssColor(withOpacity(t.colors.primary, t.dark() ? 0.08 : 0.06))));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 12, 12, 8);
  column->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  // Top alignment keeps the icon level with the title when the text wraps over several lines.
  top->addWidget(new SoftIcon(tipIcon(tip.icon), t.colors.primary, 34, this), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new QLabel(this);
  setPlainText(title, tip.title);
  title->setObjectName(QStringLiteral("title"));
  title->setWordWrap(true);
  title->setFont(themeFont(t, 14.5, 600));
  auto* text = makeMutedLabel(t, 13, this);
  setPlainText(text, tip.text);
  text->setObjectName(QStringLiteral("text"));
  texts->addWidget(title);
  texts->addWidget(text);
  top->addLayout(texts, 1);
  column->addLayout(top);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  buttons->addStretch(1);
  auto* no = new QPushButton(QStringLiteral("No thanks"), this);
  no->setObjectName(QStringLiteral("no"));
  no->setProperty("kind", QStringLiteral("text"));
  auto* apply = new QPushButton(tip.button, this);
  apply->setObjectName(QStringLiteral("apply"));
  apply->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; padding: 7px 14px; }")
                           .arg(cssColor(t.colors.secondaryContainer), cssColor(t.colors.onPrimaryContainer)));
  buttons->addWidget(no);
  buttons->addWidget(apply);
  column->addLayout(buttons);
  // The callbacks are moved into the connections, so the parameters must not be used after this.
  // Both have to be set, since calling an empty std::function throws.
  connect(no, &QPushButton::clicked, this, [onNo = std::move(onNo)] { onNo(); });
  connect(apply, &QPushButton::clicked, this, [onApply = std::move(onApply)] { onApply(); });
}

}  // namespace mp
