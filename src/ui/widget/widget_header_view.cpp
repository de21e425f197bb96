/*
 * Builds the widget card's top strip and keeps it in step with a WidgetHeaderSnapshot. The
 * constructor makes the child widgets once and wires the buttons; setSnapshot then pushes texts,
 * icons, visibility and progress into them, so a change of state replaces no widget. Clicks go out
 * to WidgetHeaderActions or the desktop service, and nothing here changes the snapshot in answer
 * to a click. The last snapshot is kept because setAddOpen edits a copy of it and eventFilter
 * reads its drag lock at each press.
 */
#include "ui/widget/widget_header_view.h"

#include "core/ports/desktop_steps.h"
#include "ui/kit/brand_gradient.h"
#include "ui/kit/drag_to_move.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/refresh_button.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"
#include "ui/voice_controls/stop_talking_button.h"
#include "ui/widget/add_panel.h"
#include "ui/widget/widget_header_actions.h"
#include "ui/widget/widget_header_clock.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mp {

namespace {
constexpr int kHeaderIcon = 18;
}  // namespace

WidgetProgressLine::WidgetProgressLine(const Theme& theme, QWidget* parent) : QWidget(parent), _theme(theme) {
  setObjectName(QStringLiteral("widgetProgress"));
  setFixedHeight(2);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Values outside the range are pulled to its ends, so 1.2 is kept as 1. The comparison comes after
// the clamp, so going from 1.2 to 1.5 asks for no repaint.
void WidgetProgressLine::setValue(double value) {
  value = std::clamp(value, 0.0, 1.0);
  if (value == _value) return;
  _value = value;
  update();
}

// The track is painted first over the full width and the bar on top of it. On a 200 pixel wide
// line a value of 0.25 gives a bar 50 pixels wide.
void WidgetProgressLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF track(rect());
  p.fillRect(track, qcolor(_theme.colors.outline));
  if (_value <= 0) return;
  const QRectF bar(0, 0, track.width() * _value, track.height());
  p.fillRect(bar, brandGradient(_theme.colors.primary, bar));
}

// The members have no initial values in the class, so each pointer must be set here before
// setSnapshot runs. Widgets made without a parent get one from the layout they are added to.
WidgetHeader::WidgetHeader(const ViewContext& ctx, WidgetHeaderActions* actions, QWidget* parent)
    : QWidget(parent), _ctx(ctx) {
  setObjectName(QStringLiteral("widgetHeader"));
  const Theme& t = *ctx.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  // The clock and the date: the handle that moves the window.
  auto* face = new QWidget;
  auto* faceRow = new QHBoxLayout(face);
  faceRow->setContentsMargins(4, 0, 0, 0);
  faceRow->setSpacing(8);
  _clock = new WidgetHeaderClock;
  _clock->setObjectName(QStringLiteral("widgetClock"));
  _clock->setFont(themeFont(t, 24, 700));
  _clock->setColor(qcolor(t.colors.text));
  faceRow->addWidget(_clock, 0, Qt::AlignVCenter);
  auto* dayColumn = new QVBoxLayout;
  dayColumn->setSpacing(0);
  _weekday = new ElidedLabel;
  _weekday->setObjectName(QStringLiteral("widgetWeekday"));
  _weekday->setFont(themeFont(t, 12.5, 600));
  _weekday->setColor(qcolor(t.colors.text));
  _date = new ElidedLabel;
  _date->setObjectName(QStringLiteral("widgetDate"));
  _date->setFont(themeFont(t, 11.5, 400));
  _date->setColor(qcolor(t.colors.muted));
  dayColumn->addStretch(1);
  dayColumn->addWidget(_weekday);
  dayColumn->addWidget(_date);
  dayColumn->addStretch(1);
  faceRow->addLayout(dayColumn, 1);
  _handle = new DragToMove(face);
  _handle->setObjectName(QStringLiteral("widgetHandle"));
  // Installed so that a press on the handle passes through eventFilter before the handle sees it.
  _handle->installEventFilter(this);
  row->addWidget(_handle, 1);

  // Without a voice service there is nothing to stop, and the row simply has no such button.
  if (ctx.services.voice) row->addWidget(new StopTalkingButton(t, *ctx.services.voice, true));
  _voice = iconButton(QStringLiteral("widgetVoice"), QStringLiteral("volume_mute"), QString());
  // Stays hidden until a snapshot carries a voice state, which also supplies its real icon and
  // tooltip.
  _voice->hide();
  connect(_voice, &QToolButton::clicked, actions, [actions] { actions->pressVoice(); });
  row->addWidget(_voice);
  auto* refresh = new RefreshButton(ctx, 17, true, false);
  refresh->setObjectName(QStringLiteral("widgetRefresh"));
  row->addWidget(refresh);
  _add = iconButton(QStringLiteral("widgetAdd"), QStringLiteral("add"), QStringLiteral("Add a to-do, note, event…"));
  // Pressing it never counts as a click outside the add panel.
  _add->setProperty("tapGroup", QString::fromLatin1(AddPanel::kTapGroup));
  // With `actions` as the context object the connection ends when it is destroyed, so the captured
  // pointer is not used afterwards. The button itself is passed along as the argument.
  connect(_add, &QToolButton::clicked, actions, [this, actions] { actions->plus(_add); });
  row->addWidget(_add);
  _open = iconButton(QStringLiteral("widgetOpen"), QStringLiteral("open_in_full"), QStringLiteral("Open full app"));
  connect(_open, &QToolButton::clicked, this, [this] {
    // The service is looked up on each click; where there is none, the click does nothing.
    if (_ctx.services.desktop) _ctx.services.desktop->enterApp();
  });
  row->addWidget(_open);
  _options = iconButton(QStringLiteral("widgetOptions"), QStringLiteral("more_vert"), QStringLiteral("Options"));
  connect(_options, &QToolButton::clicked, actions,
          [this, actions] { actions->openOptions(_options->mapToGlobal(_options->rect().bottomLeft())); });
  row->addWidget(_options);
  column->addLayout(row);

  _progress = new WidgetProgressLine(t);
  column->addWidget(_progress);
}

QToolButton* WidgetHeader::iconButton(const QString& name, const QString& icon, const QString& tooltip) {
  auto* b = new QToolButton;
  b->setObjectName(name);
  b->setAutoRaise(true);
  b->setIconSize({kHeaderIcon, kHeaderIcon});
  b->setToolTip(tooltip);
  b->setAccessibleName(tooltip);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QToolButton { padding: 3px; }"));
  setIcon(b, icon);
  return b;
}

// The icon's name is remembered in a property on the button, so a snapshot that repeats it skips
// making the icon again. Icons must be changed through here, or the remembered name goes stale.
void WidgetHeader::setIcon(QToolButton* button, const QString& icon) {
  if (button->property("iconName").toString() == icon) return;
  button->setProperty("iconName", icon);
  button->setIcon(materialIcon(icon, qcolor(_ctx.theme->colors.muted), kHeaderIcon));
}

// Can be called as often as needed with the full state. A missing clock hides the label and
// empties its text as well.
void WidgetHeader::setSnapshot(const WidgetHeaderSnapshot& s) {
  _clock->setVisible(s.clock.has_value());
  _clock->setText(s.clock.value_or(QString()));
  _weekday->setText(s.weekday);
  _date->setText(s.date);
  _voice->setVisible(s.voice.has_value());
  if (s.voice) {
    setIcon(_voice, s.voice->icon);
    _voice->setToolTip(s.voice->tooltip);
    _voice->setAccessibleName(s.voice->tooltip);
  }
  setIcon(_add, s.addIcon);
  _add->setToolTip(s.addTooltip);
  _add->setAccessibleName(s.addTooltip);
  _progress->setValue(s.progress);
  // Stored last, for setAddOpen and for the drag check in eventFilter.
  _snapshot = s;
}

// Works on a copy and goes back through setSnapshot, so the stored snapshot and the button stay in
// agreement.
void WidgetHeader::setAddOpen(bool open) {
  WidgetHeaderSnapshot s = _snapshot;
  setAddPanelOpen(s, open);
  setSnapshot(s);
}

bool WidgetHeader::eventFilter(QObject* watched, QEvent* event) {
  // A locked widget keeps its place: the handle's press reaches no drag.
  if (watched == _handle && event->type() == QEvent::MouseButtonPress && !_snapshot.draggable) return true;
  return QWidget::eventFilter(watched, event);
}

}  // namespace mp
