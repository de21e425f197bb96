/*
 * Draws one device as a card and turns clicks on it into calls of the callbacks it was given. The
 * constructor lays out empty parts; setCard fills them from a snapshot and keeps that snapshot to
 * compare the next one with. rebuildControls refreshes the buttons in place or makes them anew,
 * and openMore offers the further actions of the kept snapshot. A busy snapshot disables the
 * controls, the "More" button and the timer's cancel button until one arrives that is not busy.
 */
#include "ui/pages/devices/device_card.h"

#include "ui/kit/elided_label.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/spinner.h"
#include "ui/kit/kind_button.h"
#include "ui/pages/devices/devices_colors.h"
#include "ui/pages/devices/remote_look.h"
#include "ui/theme/argb.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr int kCardAvatar = 40;
constexpr int kControlIcon = 18;

// A control's button; while its action is on its way a small spinner stands where its icon was.
class DeviceControlButton : public QPushButton {
 public:
  // The theme is held by reference and must outlive the button; the card passes its own copy. Kind
  // and spinner tint are taken only here, while showControl can change label, icon and spinning
  // later.
  DeviceControlButton(const Theme& theme, const DeviceControl& control, QWidget* parent)
      : QPushButton(parent), _theme(theme) {
    setObjectName(QStringLiteral("control.") + control.key);
    if (!control.kind.isEmpty()) setProperty("kind", control.kind);
    setCursor(Qt::PointingHandCursor);
    // Any kind other than tonal and outlined, an empty one included, gets onPrimary.
    const Argb tint = control.kind == u"tonal"      ? theme.colors.onPrimaryContainer
                      : control.kind == u"outlined" ? theme.colors.primary
                                                    : theme.colors.onPrimary;
    _spinner = new Spinner(tint, kControlIcon - 4, this);
    _spinner->hide();
    // Comes last because it shows or hides the spinner and moves it, so the spinner must already
    // exist.
    showControl(control);
  }

  void showControl(const DeviceControl& control) {
    setText(literalMnemonic(control.label));
    _icon = control.icon;
    _spinning = control.spinning;
    if (_spinning) {
      // Keeps the icon's room, so the label does not move.
      QPixmap blank(kControlIcon, kControlIcon);
      // A new QPixmap has undefined pixels, so it is cleared before it serves as an icon.
      blank.fill(Qt::transparent);
      setIcon(QIcon(blank));
    } else {
      setKindButtonIcon(this, _theme, _icon);
    }
    _spinner->setVisible(_spinning);
    // A new label shifts the centred content even when the button keeps its size and gets no
    // resize event, so the spinner is placed here as well.
    place();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QPushButton::resizeEvent(event);
    place();
  }

 private:
  void place() {
    // The icon and the label are centred together, the icon 4 px before the label.
    const int content = kControlIcon + 4 + fontMetrics().horizontalAdvance(text());
    // The 2 px centre the smaller spinner, 18 - 4 = 14 px, in the icon's 18 px. In a button 120 px
    // wide with a 58 px label the content is 80 px, so the icon's room starts at 20 and the
    // spinner at 22.
    const int x = (width() - content) / 2 + 2;
    _spinner->move(x, (height() - _spinner->height()) / 2);
  }

  const Theme& _theme;
  Spinner* _spinner;
  QString _icon;
  bool _spinning = false;
};

}  // namespace

// All three callbacks must be set: the click handlers call them without a check, and an empty
// std::function throws. Colours and fonts of the fixed parts are applied once here from the theme.
DeviceCard::DeviceCard(const Theme& theme, Presenter* presenter, Calls calls, QWidget* parent)
    : QFrame(parent), _theme(theme), _presenter(presenter), _calls(std::move(calls)) {
  setProperty("card", true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(12);

  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  _avatar = new QLabel(this);
  _avatar->setObjectName(QStringLiteral("avatar"));
  _avatar->setFixedSize(kCardAvatar, kCardAvatar);
  _avatar->setAlignment(Qt::AlignCenter);
  // The radius is half the side, 20 of 40 px, which makes the square label a circle.
  _avatar->setStyleSheet(
      QStringLiteral("background: %1; border-radius: %2px;").arg(cssColor(theme.colors.primaryContainer)).arg(kCardAvatar / 2));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  _name = new ElidedLabel(QString(), this);
  _name->setObjectName(QStringLiteral("deviceName"));
  _name->setFont(themeFont(theme, 15.5, 650));
  auto* statusRow = new QHBoxLayout;
  statusRow->setSpacing(6);
  _dot = new QLabel(this);
  _dot->setFixedSize(8, 8);
  _status = makeMutedLabel(theme, theme.text.bodySmall.size, this);
  _status->setObjectName(QStringLiteral("deviceStatus"));
  _status->setWordWrap(false);
  statusRow->addWidget(_dot);
  statusRow->addWidget(_status, 1);
  texts->addWidget(_name);
  texts->addLayout(statusRow);
  head->addWidget(_avatar);
  head->addLayout(texts, 1);
  column->addLayout(head);

  _timer = new QFrame(this);
  _timer->setObjectName(QStringLiteral("timerStrip"));
  // The #timerStrip selector keeps the border and background off the labels and the button inside,
  // which would otherwise inherit the rule.
  _timer->setStyleSheet(QStringLiteral("#timerStrip { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(cssColor(withOpacity(kDevicesAmber, 0.12)), cssColor(withOpacity(kDevicesAmber, 0.35))));
  auto* strip = new QHBoxLayout(_timer);
  strip->setContentsMargins(12, 4, 4, 4);
  strip->setSpacing(8);
  _timerIcon = new QLabel(_timer);
  _timerIcon->setFixedSize(18, 18);
  _timerText = new QLabel(_timer);
  _timerText->setObjectName(QStringLiteral("timerText"));
  _timerText->setTextFormat(Qt::PlainText);
  _timerText->setWordWrap(true);
  _timerText->setFont(themeFont(theme, 13.5, 600));
  _cancel = makeKindButton(theme, QStringLiteral("cancelTimer"), QStringLiteral("Cancel it"), QStringLiteral("text"),
                              {}, _timer);
  strip->addWidget(_timerIcon);
  strip->addWidget(_timerText, 1);
  strip->addWidget(_cancel);
  column->addWidget(_timer);
  connect(_cancel, &QPushButton::clicked, this, [this] { _calls.onAction(QStringLiteral("cancel")); });

  _controlsBox = new QWidget(this);
  _controlsBox->setObjectName(QStringLiteral("controls"));
  auto* flow = new FlowLayout(_controlsBox, 8, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  column->addWidget(_controlsBox);

  _note = makeMutedLabel(theme, theme.text.bodySmall.size, this);
  _note->setObjectName(QStringLiteral("deviceNote"));
  _note->setTextFormat(Qt::PlainText);
  column->addWidget(_note);
}

// An equal snapshot changes nothing, except that the first one is drawn even if it equals the
// default _card; _drawn tells the two cases apart.
void DeviceCard::setCard(const DeviceCardSnapshot& card) {
  if (_drawn && card == _card) return;
  const Theme& t = _theme;
  if (!_drawn || card.phone != _card.phone) {
    const QString icon = card.phone ? QStringLiteral("smartphone") : QStringLiteral("computer");
    _avatar->setPixmap(materialIcon(icon, qcolor(t.colors.onPrimaryContainer), 22).pixmap(22, 22));
  }
  _name->setText(card.name);
  _dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                          .arg(cssColor(card.online ? kDevicesGreen : t.colors.muted)));
  setPlainText(_status, card.status);

  _timer->setVisible(card.timer);
  // Without a timer the strip is hidden and its contents keep their old values, which the next
  // card with a timer overwrites.
  if (card.timer) {
    _timerIcon->setPixmap(materialIcon(card.timerIcon, qcolor(kDevicesAmber), 18).pixmap(18, 18));
    setPlainText(_timerText, card.timerText);
    _cancel->setVisible(card.cancelTimer);
    _cancel->setEnabled(!card.busy);
  }

  // Has to run before _card and _drawn are updated below, since it compares the new keys with
  // those of the card drawn last.
  rebuildControls(card);
  _controlsBox->setVisible(!card.controls.isEmpty() || !card.more.isEmpty());
  setPlainText(_note, card.note);
  _note->setVisible(!card.note.isEmpty());
  _card = card;
  _drawn = true;
}

// Compares the keys in order, so going from schedule, message to message, schedule also makes new
// buttons. For "More" only its presence counts: openMore reads the entries when clicked, so a
// changed list needs no new button. Keys must differ within a card, as _controls holds one button
// for each.
void DeviceCard::rebuildControls(const DeviceCardSnapshot& card) {
  QStringList keys;
  for (const DeviceControl& c : card.controls) keys << c.key;
  QStringList had;
  for (const DeviceControl& c : _card.controls) had << c.key;
  auto* flow = static_cast<FlowLayout*>(_controlsBox->layout());
  if (!_drawn || keys != had || card.more.isEmpty() != _card.more.isEmpty()) {
    // Another set of buttons: made anew.
    qDeleteAll(_controls);
    // Deleting a widget also takes it out of its layout, so only the pointers kept here are left
    // to clear.
    _controls.clear();
    delete _more;
    _more = nullptr;
    for (const DeviceControl& c : card.controls) {
      auto* b = new DeviceControlButton(_theme, c, _controlsBox);
      flow->addWidget(b);
      _controls.insert(c.key, b);
      // The handler outlives the snapshot passed in, so it captures its own copy of the key.
      const QString key = c.key;
      connect(b, &QPushButton::clicked, this, [this, key] {
        if (key == u"schedule")
          _calls.onSchedule();
        else if (key == u"message")
          _calls.onMessage();
        else
          _calls.onAction(key);
      });
    }
    // Added after the controls, so it stands last in the flow.
    if (!card.more.isEmpty()) {
      _more = new QToolButton(_controlsBox);
      _more->setObjectName(QStringLiteral("more"));
      _more->setToolTip(QStringLiteral("More"));
      _more->setAccessibleName(QStringLiteral("More"));
      _more->setIcon(materialIcon(QStringLiteral("more_horiz"), qcolor(_theme.colors.text), 22));
      _more->setIconSize(QSize(22, 22));
      _more->setCursor(Qt::PointingHandCursor);
      flow->addWidget(_more);
      connect(_more, &QToolButton::clicked, this, [this] { openMore(); });
    }
  } else {
    // Equal key lists mean that each key has its button in the hash, and only DeviceControlButton
    // objects are put there, which makes the cast valid.
    for (const DeviceControl& c : card.controls) static_cast<DeviceControlButton*>(_controls.value(c.key))->showControl(c);
  }
  // Runs after both branches, because buttons made just now start enabled even when the card is
  // busy.
  for (QPushButton* b : std::as_const(_controls)) b->setEnabled(!card.busy);
  if (_more) _more->setEnabled(!card.busy);
}

// Each entry's key is the action itself, so the choice goes to onAction as it is; remoteLook
// supplies only label and icon. An empty result sends nothing. Busy is read from _card when the
// answer comes, not when the menu opens.
void DeviceCard::openMore() {
  QList<MenuEntry> entries;
  for (const QString& action : _card.more) {
    const RemoteLook look = remoteLook(action);
    entries << MenuEntry{.key = action, .label = literalMnemonic(look.label), .icon = look.icon};
  }
  runGuarded(
      this, _presenter->menu(_more, entries),
      [this](std::optional<QString> chosen) {
        // A command that went out meanwhile made the card busy: nothing more goes.
        if (chosen && !_card.busy) _calls.onAction(*chosen);
      },
      QStringLiteral("device menu"));
}

}  // namespace mp
