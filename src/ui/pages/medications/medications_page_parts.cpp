/*
 * Draws the parts of the medications page: a tappable card for one medicine group, and a card that
 * lists recent doses line by line. Constructors lay out empty labels, and the setters fill them
 * from snapshots. MedCard and RecentDoseLine remember the snapshot last shown and return early
 * when an equal one arrives, so repeated page updates leave unchanged labels alone.
 */
#include "ui/pages/medications/medications_page_parts.h"

#include "ui/kit/clamped_text.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/pages/medications/medications_section_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mp {

namespace {

QLabel* iconLabel(const QString& name, Argb color, int size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(materialIcon(name, qcolor(color), size).pixmap(size, size));
  return label;
}

}  // namespace

// The tap action is fixed here and setCard() does not replace it, so a card that is reused must
// still suit the action it was made with.
MedCard::MedCard(const Theme& t, std::function<void()> onTap, QWidget* parent) : Tappable(std::move(onTap), parent) {
  setLook(t.colors.surface, t.colors.hairline, t.measures.cardRadius, withOpacity(t.colors.text, 0.05));
  // A button would not be narrower than its whole text; the card is as wide as the page.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 12, 10, 12);
  row->setSpacing(12);
  row->addWidget(iconLabel(QStringLiteral("medication"), kMedicationColor, 24, this), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  _title = new ElidedLabel(QString(), this);
  _title->setFont(themeFont(t, 15, 700));
  _title->setColor(qcolor(t.colors.text));
  _detail = new ClampedText(3, this);
  _detail->setMinimumWidth(1);  // wraps to the card's width instead of widening the page
  _detail->setFont(themeFont(t, 12.5, 400));
  _detail->setColor(qcolor(t.colors.muted));
  texts->addWidget(_title);
  texts->addWidget(_detail);
  // The texts take all spare width. The pill icon stays at the top beside the title when the
  // detail wraps, while the chevron is centred on the whole card.
  row->addLayout(texts, 1);
  row->addWidget(iconLabel(QStringLiteral("chevron_right"), t.colors.muted, 22, this), 0, Qt::AlignVCenter);
}

// `_shown` is empty at first, so the first call fills the labels whatever the card holds.
void MedCard::setCard(const MedCardSnapshot& card) {
  if (_shown && *_shown == card) return;
  _shown = card;
  _title->setText(card.title);
  _detail->setText(card.detail);
  // An empty detail is hidden so that it takes no line or spacing under the title.
  _detail->setVisible(!card.detail.isEmpty());
  setAccessibleName(card.title);
}

// Keeps its own copy of the theme, because setDose() picks the icon colour long after
// construction.
RecentDoseLine::RecentDoseLine(const Theme& t, QWidget* parent) : QWidget(parent), _theme(t) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 5, 0, 5);
  row->setSpacing(10);
  _icon = new QLabel(this);
  _text = new ElidedLabel(QString(), this);
  _text->setFont(themeFont(t, 13, 400));
  _text->setColor(qcolor(t.colors.text));
  _when = new QLabel(this);
  _when->setFont(themeFont(t, 11.5, 400));
  _when->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  row->addWidget(_icon);
  // Only the text stretches, so in a narrow window it is the part that is shortened while the time
  // stays whole.
  row->addWidget(_text, 1);
  row->addWidget(_when);
}

void RecentDoseLine::setDose(const RecentDoseSnapshot& dose) {
  if (_shown && *_shown == dose) return;
  _shown = dose;
  // A dose that was not taken counts as skipped here: it gets the muted colour and the other icon.
  const Argb color = dose.taken ? kDoseDoneColor : _theme.colors.muted;
  const QString icon = dose.taken ? QStringLiteral("check_circle") : QStringLiteral("remove_circle");
  _icon->setPixmap(materialIcon(icon, qcolor(color), 18).pixmap(18, 18));
  _text->setText(dose.text);
  setPlainText(_when, dose.when);
}

RecentDosesCard::RecentDosesCard(const Theme& t, QWidget* parent) : QFrame(parent), _theme(t) {
  setProperty("card", true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 6, 14, 6);
  column->setSpacing(0);
  _lines = std::make_unique<KeyedChildren>(column);
}

void RecentDosesCard::setDoses(const QList<RecentDoseSnapshot>& doses) {
  _lines->begin();
  // Lines are keyed by position, not by dose. When a new dose comes first, "recent.0" takes its
  // text and the others move down one line, so existing widgets are refilled.
  for (qsizetype i = 0; i < doses.size(); ++i)
    _lines->keep<RecentDoseLine>(QStringLiteral("recent.%1").arg(i), [&] { return new RecentDoseLine(_theme, this); })
        ->setDose(doses[i]);
  _lines->end();
}

}  // namespace mp
