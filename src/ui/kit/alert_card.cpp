/*
 * Shows one active alert as a card with its action buttons, and a strip that dismisses all alerts
 * together. The card's constructor builds the widgets once; apply() then takes a snapshot of the
 * alert and fills them from it, and runs again on setAlert(). The same snapshot decides on the
 * first show whether the card flashes, and gives paintEvent() its colours together with the pulse.
 * Buttons act on the app state directly, except for the snooze menu, which runs as a coroutine,
 * and the phone choices, which go through hooks set from outside.
 */
#include "ui/kit/alert_card.h"

#include "core/async/spawn.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/alert_card_hooks.h"
#include "ui/kit/clamped_text.h"
#include "ui/kit/copy_codes.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/state_reads.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace mp {

namespace {

// Measures that differ between the normal and the large card. The constructor and apply() both
// pick a set by the same flag, so fonts and margins set once agree with the icon size and padding
// set on each apply().
struct Sizes {
  int margin, icon;
  double header, title, subtitle;
  int buttonPad;
};

constexpr Sizes kNormal{12, 18, 11.5, 15, 12, 8};
constexpr Sizes kLarge{20, 28, 14, 26, 14, 14};

// Takes its arguments by value because it goes on after the click handler has returned. The
// minutes travel as the entry's key: a choice of 15 has the key "15", which is read back as a
// number to make the snooze length.
QCoro::Task<> snoozeFromMenu(ViewContext ctx, QPointer<QWidget> anchor, ActiveAlertPtr alert) {
  const auto choices = snoozeChoices(reads::settings(*ctx.state).snoozePresets, alert->alert.kind);
  QList<MenuEntry> entries;
  for (std::int64_t m : choices) entries << MenuEntry{.key = QString::number(m), .label = snoozeLabel(m)};
  auto asked = ctx.presenter->menu(anchor, entries);
  const std::optional<QString> chosen = co_await std::move(asked);
  // Besides a dismissed menu, this covers an anchor button destroyed while the menu was open: the
  // card is gone then, and the alert is left as it is.
  if (!chosen || !anchor) co_return;
  ctx.state->snoozeAlert(alert, minutes(chosen->toLongLong()));
}

}  // namespace

// Sets only what stays the same for the card's whole life, such as fonts, object names and
// connections. What depends on the alert is left to apply(), which must come last because it uses
// the widgets made here.
AlertCard::AlertCard(const ViewContext& ctx, ActiveAlertPtr alert, bool large, std::function<void()> onOpen,
                     QWidget* parent)
    : QWidget(parent), _ctx(ctx), _alert(std::move(alert)), _large(large), _onOpen(std::move(onOpen)) {
  const Theme& t = *_ctx.theme;
  const Sizes& z = large ? kLarge : kNormal;
  setObjectName(QStringLiteral("alertCard"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(z.margin, z.margin, z.margin, z.margin);
  column->setSpacing(large ? 10 : 6);

  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  _icon = new QLabel;
  head->addWidget(_icon);
  _header = new ElidedLabel;
  _header->setObjectName(QStringLiteral("alertHeader"));
  _header->setFont(themeFont(t, z.header, 600));
  head->addWidget(_header, 1);
  _nags = new QLabel;
  _nags->setObjectName(QStringLiteral("alertNags"));
  _nags->setFont(themeFont(t, z.header - 0.5, 500));
  _nags->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  head->addWidget(_nags);
  _game = new QLabel;
  _game->setObjectName(QStringLiteral("alertInGame"));
  _game->setToolTip(QStringLiteral("Game mode: shown quietly"));
  _game->setPixmap(materialIcon(QStringLiteral("sports_esports"), qcolor(t.colors.muted), 14).pixmap(14, 14));
  head->addWidget(_game);
  column->addLayout(head);

  _title = new ClampedText(large ? 6 : 4);
  _title->setObjectName(QStringLiteral("alertTitle"));
  _title->setFont(themeFont(t, z.title, 700));
  if (large) _title->setLineHeight(1.15);
  _title->setColor(qcolor(t.colors.text));
  column->addWidget(_title);
  _subtitle = new ClampedText(1);
  _subtitle->setObjectName(QStringLiteral("alertSubtitle"));
  _subtitle->setFont(themeFont(t, z.subtitle, 400));
  _subtitle->setColor(qcolor(t.colors.muted));
  column->addWidget(_subtitle);
  _codes = new CopyCodes(t, _ctx.services.clipboard, large, false);
  column->addWidget(_codes);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  const QString pad = QStringLiteral("padding-top: %1px; padding-bottom: %1px;").arg(z.buttonPad);
  _done = new QPushButton;
  _done->setObjectName(QStringLiteral("alertDone"));
  // Reads `_alert` at the click, not now, so after setAlert() the button completes the alert then
  // on show.
  connect(_done, &QPushButton::clicked, this, [this] { _ctx.state->completeAlert(_alert); });
  buttons->addWidget(_done, 1);
  _snooze = new QPushButton(QStringLiteral("Snooze"));
  _snooze->setObjectName(QStringLiteral("alertSnooze"));
  _snooze->setProperty("kind", QStringLiteral("outlined"));
  _snooze->setToolTip(QStringLiteral("Snooze"));
  _snooze->setIcon(materialIcon(QStringLiteral("snooze"), qcolor(t.colors.text), 18));
  _snooze->setStyleSheet(QStringLiteral("QPushButton { color: %1; %2 }").arg(cssColor(t.colors.text), pad));
  connect(_snooze, &QPushButton::clicked, this, &AlertCard::openSnoozeMenu);
  buttons->addWidget(_snooze);
  // Shown by apply() for an alert about a phone notification.
  auto* phone = new QPushButton;
  phone->setObjectName(QStringLiteral("alertPhoneChoices"));
  phone->setProperty("kind", QStringLiteral("outlined"));
  phone->setToolTip(QStringLiteral("Make it a to-do, or choose what this app does"));
  phone->setIcon(materialIcon(QStringLiteral("tune"), qcolor(t.colors.text), 18));
  phone->setStyleSheet(QStringLiteral("QPushButton { %1 padding-left: 12px; padding-right: 12px; }").arg(pad));
  phone->hide();
  // The hook is looked up again at the click, as it may have been set or cleared since apply()
  // showed the button.
  connect(phone, &QPushButton::clicked, this, [this, phone] {
    if (alertCardHooks().openPhoneChoices) alertCardHooks().openPhoneChoices(_ctx, phone, _alert);
  });
  buttons->addWidget(phone);
  _dismiss = new QPushButton;
  _dismiss->setObjectName(QStringLiteral("alertDismiss"));
  _dismiss->setProperty("kind", QStringLiteral("outlined"));
  _dismiss->setToolTip(QStringLiteral("Dismiss"));
  _dismiss->setIcon(materialIcon(QStringLiteral("close"), qcolor(t.colors.text), 18));
  _dismiss->setStyleSheet(QStringLiteral("QPushButton { %1 padding-left: 12px; padding-right: 12px; }").arg(pad));
  connect(_dismiss, &QPushButton::clicked, this, [this] { _ctx.state->dismissAlert(_alert); });
  buttons->addWidget(_dismiss);
  // Takes the free width only when there is no main button to take it.
  buttons->addStretch(0);
  column->addLayout(buttons);

  apply();
}

AlertCard::~AlertCard() = default;

// One set shared by all cards, returned by reference so that other code can fill it in. A card
// checks it in apply(), so hooks set later do not bring up the phone button until the next
// apply().
AlertCardHooks& alertCardHooks() {
  static AlertCardHooks hooks;
  return hooks;
}

// Reuses the card for another alert or a changed one. The flash is not decided again: a card
// already shown keeps its running or finished pulse, even if the new snapshot asks for one.
void AlertCard::setAlert(ActiveAlertPtr alert) {
  _alert = std::move(alert);
  apply();
}

// Brings the widgets in line with the alert and may be called any number of times. Parts with
// nothing to show are hidden rather than left empty, so they take no room in the layout.
void AlertCard::apply() {
  const Theme& t = *_ctx.theme;
  const Sizes& z = _large ? kLarge : kNormal;
  // Kept as a member because showEvent() and paintEvent() read it later; they see the alert as it
  // was at this call.
  _snapshot = alertCardSnapshot(*_alert, *_ctx.state, t, _large);
  const AlertCardSnapshot& s = _snapshot;
  _icon->setPixmap(materialIcon(s.kindIcon, qcolor(s.accent), z.icon).pixmap(z.icon, z.icon));
  _header->setText(s.header);
  _header->setColor(qcolor(s.accent));
  _nags->setText(s.nagCount);
  _nags->setVisible(!s.nagCount.isEmpty());
  _game->setVisible(s.inGame);
  _title->setText(s.title);
  _title->setCursor(_onOpen ? Qt::PointingHandCursor : Qt::ArrowCursor);
  _subtitle->setText(s.subtitle);
  _subtitle->setMaxLines(s.subtitleLines);
  _subtitle->setVisible(!s.subtitle.isEmpty());
  _codes->setText(s.codesText);
  // This button has no member and is found by its object name, which must match the one given in
  // the constructor.
  if (auto* phone = findChild<QPushButton*>(QStringLiteral("alertPhoneChoices"))) {
    const AlertCardHooks& hooks = alertCardHooks();
    // Both hooks are needed: one tells whether this alert has choices, the other opens them.
    // Testing them before the call matters, since calling an empty std::function throws.
    phone->setVisible(hooks.hasPhoneChoices && hooks.openPhoneChoices && hooks.hasPhoneChoices(_ctx, *_alert));
  }
  _done->setVisible(!s.doneLabel.isEmpty());
  _done->setText(s.doneLabel);
  _done->setIcon(materialIcon(QStringLiteral("check"), qcolor(s.doneText), 18));
  // Set on each call because the accent colour and the text on it come from the snapshot. The last
  // arg() fills both places of %3, so top and bottom padding are equal.
  _done->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; padding-top: %3px; padding-bottom: %3px;"
                                      " font-weight: 600; }")
                           .arg(cssColor(s.accent), cssColor(s.doneText))
                           .arg(z.buttonPad));
  // Background and border are painted by hand from the snapshot, so the card itself has to be
  // asked to repaint.
  update();
}

// Only the first show decides about flashing. A card hidden and shown again, or one whose alert
// changed in between, does not start a pulse.
void AlertCard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_flashDecided) return;
  _flashDecided = true;
  if (_snapshot.flashes) startFlash();
}

// One round takes 1400 ms: the pulse is 0 at the start, 1 at 700 ms and 0 again at the end, with
// 0.5 at 350 ms. The rounds repeat without end, so it is the `_flashStop` timer that ends them
// after kFlashFor.
void AlertCard::startFlash() {
  _anim = new QVariantAnimation(this);
  _anim->setDuration(1400);
  _anim->setStartValue(0.0);
  _anim->setKeyValueAt(0.5, 1.0);
  _anim->setEndValue(0.0);
  _anim->setLoopCount(-1);
  connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _pulse = v.toDouble();
    update();
  });
  _anim->start();
  // The card keeps the colours of the moment the pulse stops.
  _flashStop.start(kFlashFor, [this] { _anim->stop(); });
}

// False also for a card that never flashed, which has no animation at all.
bool AlertCard::pulsing() const { return _anim && _anim->state() == QAbstractAnimation::Running; }

// Sets the pulse from outside the animation; while that is running, its next step overwrites the
// value.
void AlertCard::setPulse(double p) {
  _pulse = p;
  update();
}

// Does nothing without a presenter. The coroutine gets its own pointer to the present alert, so
// the choice applies to that one even if setAlert() swaps it while the menu is open.
void AlertCard::openSnoozeMenu() {
  if (!_ctx.presenter) return;
  spawn(snoozeFromMenu(_ctx, _snooze, _alert), QStringLiteral("snooze menu"));
}

void AlertCard::paintEvent(QPaintEvent*) {
  const AlertFlash look = alertFlash(_snapshot, _pulse);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A pen draws half its width to each side of the line, so the box is drawn in by half: with a
  // border of 2 on a card of 200 by 100 it is 198 by 98, and the stroke ends at the card's edge
  // instead of being cut off.
  const double half = look.borderWidth / 2;
  const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
  p.setPen(QPen(qcolor(look.border), look.borderWidth));
  p.setBrush(qcolor(look.background));
  p.drawRoundedRect(box, 14, 14);
}

// Only a left release over the title opens the alert. The title is a direct child of the card, so
// its geometry and the event's position share the card's coordinates.
void AlertCard::mouseReleaseEvent(QMouseEvent* event) {
  if (_onOpen && event->button() == Qt::LeftButton && _title->geometry().contains(event->position().toPoint()))
    _onOpen();
  QWidget::mouseReleaseEvent(event);
}

DismissAllAlerts::DismissAllAlerts(const ViewContext& ctx, QMargins insets, QWidget* parent)
    : QWidget(parent), _ctx(ctx) {
  const Theme& t = *ctx.theme;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(insets);
  row->setSpacing(8);
  auto* bell = new QLabel;
  bell->setPixmap(materialIcon(QStringLiteral("notifications_none"), qcolor(t.colors.primary), 16).pixmap(16, 16));
  row->addWidget(bell);
  _text = new ElidedLabel;
  _text->setObjectName(QStringLiteral("alertsWaiting"));
  _text->setFont(themeFont(t, 12.5, 600));
  _text->setColor(qcolor(t.colors.muted));
  row->addWidget(_text, 1);
  auto* all = new QPushButton(QStringLiteral("Dismiss all"));
  all->setObjectName(QStringLiteral("dismissAllAlerts"));
  all->setProperty("kind", QStringLiteral("text"));
  all->setIcon(materialIcon(QStringLiteral("clear_all"), qcolor(t.colors.primary), 16));
  all->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 10px; }"));
  // Goes to the app state as a whole, so it reaches alerts whether or not a card shows them.
  connect(all, &QPushButton::clicked, this, [this] { _ctx.state->dismissAll(); });
  row->addWidget(all);
  refresh();
}

// Reads the count only when called, so it has to be called again after the alerts change. Two
// alerts give "2 alerts waiting"; with none or one the strip hides, so the plural always fits what
// is seen.
void DismissAllAlerts::refresh() {
  const qsizetype n = reads::activeAlertCount(*_ctx.state);
  _text->setText(QString::number(n) + QStringLiteral(" alerts waiting"));
  // A strip without a parent yet is shown by whoever places it.
  if (n < 2)
    hide();
  else if (parentWidget())
    show();
}

QString DismissAllAlerts::text() const { return _text->text(); }

}  // namespace mp
