/*
 * Paints an on/off switch and sets it beside a title and a subtitle. Values come in through
 * setValues(); a press on the switch or elsewhere on the row flips the switch, whose toggled() is
 * passed on as the tile's own. Unlike SegmentedChoice, the switch shows the new value at once,
 * before the owner has answered. The on state is held only in the switch, where isOn() reads it.
 */
#include "ui/kit/switch_tile.h"

#include "ui/kit/muted_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace mp {

ToggleSwitch::ToggleSwitch(const Theme& theme, QWidget* parent) : QAbstractButton(parent), _theme(theme) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
  const ThemeColors& c = _theme.colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
  // Half the height as corner radius makes the ends of the track half circles.
  const double r = track.height() / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(qcolor(isChecked() ? c.primary : c.switchTrackOff));
  p.drawRoundedRect(track, r, r);
  // The thumb is larger when on: a track 24 high gives 18 when on and 14 when off.
  const double d = isChecked() ? track.height() - 6 : track.height() - 10;
  // One radius in from the end, so the thumb shares its centre with the track's round end.
  const double cx = isChecked() ? track.right() - r : track.left() + r;
  p.setBrush(qcolor(isChecked() ? c.onPrimary : c.switchThumbOff));
  p.drawEllipse(QPointF(cx, track.center().y()), d / 2, d / 2);
}

SwitchTile::SwitchTile(const Theme& theme, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 6, 0, 6);
  row->setSpacing(12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  _title = new QLabel(this);
  _title->setObjectName(QStringLiteral("title"));
  _title->setWordWrap(true);
  _title->setFont(themeFont(theme, 14.5, 600));
  _subtitle = makeMutedLabel(theme, 12.5, this);
  _subtitle->setObjectName(QStringLiteral("subtitle"));
  texts->addWidget(_title);
  texts->addWidget(_subtitle);
  row->addLayout(texts, 1);
  _switch = new ToggleSwitch(theme, this);
  _switch->setObjectName(QStringLiteral("switch"));
  row->addWidget(_switch, 0, Qt::AlignVCenter);
  // The one way out for both kinds of press, as a click on the row also goes through the switch.
  connect(_switch, &QAbstractButton::toggled, this, &SwitchTile::toggled);
  setCursor(Qt::PointingHandCursor);
}

void SwitchTile::setValues(const QString& title, const QString& subtitle, bool on) {
  setPlainText(_title, title);
  setPlainText(_subtitle, subtitle);
  // A hidden label takes no room in the layout, so a tile without a subtitle is shorter.
  _subtitle->setVisible(!subtitle.isEmpty());
  // The switch is read out by the row's title.
  _switch->setAccessibleName(title);
  setQuietly(_switch, on);
}

bool SwitchTile::isOn() const { return _switch->isChecked(); }

void SwitchTile::mouseReleaseEvent(QMouseEvent* event) {
  // Letting go outside the row cancels the press, as with a button. The switch handles clicks on
  // itself, so they do not arrive here and flip it twice.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) _switch->toggle();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace mp
