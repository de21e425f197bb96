/*
 * Lays out a badge, two lines of text and a strip of tool buttons, and turns each button click
 * into a signal that carries no data, so the receiver has to know which profile the card stands
 * for. The constructor leaves the texts empty and gives the badge a placeholder icon; setCard
 * fills them in and can be called again whenever the profile changes.
 */
#include "ui/settings/profiles/profile_card.h"

#include "ui/kit/quiet_set.h"
#include "ui/kit/soft_icon.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

ProfileCardView::ProfileCardView(const Theme& theme, QWidget* parent) : QFrame(parent) {
  setProperty("card", true);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(14, 10, 10, 10);
  line->setSpacing(12);
  _badge = new SoftIcon(QStringLiteral("notifications"), theme.colors.primary, 40, this);
  line->addWidget(_badge);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  _name = new QLabel(this);
  _name->setObjectName(QStringLiteral("name"));
  _name->setFont(themeFont(theme, 15, 700));
  _subtitle = new QLabel(this);
  _subtitle->setObjectName(QStringLiteral("subtitle"));
  _subtitle->setWordWrap(true);
  _subtitle->setFont(themeFont(theme, 12.5, 400));
  _subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
  texts->addWidget(_name);
  texts->addWidget(_subtitle);
  line->addLayout(texts, 1);
  // The click is connected straight to one of the card's own signals. The returned pointer matters
  // only for Delete, the one button that is later shown or hidden.
  auto button = [&](const char* name, const char* icon, const char* tip, void (ProfileCardView::*signal)()) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setIcon(materialIcon(QString::fromLatin1(icon), qcolor(theme.colors.muted), 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(QString::fromLatin1(tip));
    b->setAccessibleName(QString::fromLatin1(tip));
    connect(b, &QToolButton::clicked, this, signal);
    line->addWidget(b);
    return b;
  };
  button("test", "play_arrow", "Test", &ProfileCardView::tested);
  button("edit", "edit", "Edit", &ProfileCardView::edited);
  button("duplicate", "content_copy", "Duplicate", &ProfileCardView::duplicated);
  _delete = button("delete", "delete", "Delete", &ProfileCardView::deleted);
}

void ProfileCardView::setCard(const ProfileCard& card) {
  setPlainText(_name, card.name);
  setPlainText(_subtitle, card.subtitle);
  // An unchanged icon keeps its badge, so repeated calls with the same card create no widgets.
  if (_badge->icon() != card.icon) {
    auto* badge = new SoftIcon(card.icon, card.color, 40, this);
    static_cast<QHBoxLayout*>(layout())->replaceWidget(_badge, badge);
    delete _badge;
    _badge = badge;
  }
  // Still needed when the icon stayed the same: a standard profile keeps "notifications" while its
  // colour follows a new accent.
  _badge->setColor(card.color);
  _delete->setVisible(card.deletable);
}

}  // namespace mp
