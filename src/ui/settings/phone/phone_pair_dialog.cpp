/*
 * Runs the pairing of a phone from start to finish. showPhonePairDialog opens a code at the
 * receiver, puts a PhonePairBody into a titled dialog, waits until the dialog is closed and then
 * cancels the pairing. The body builds both of its states up front, before and after pairing, and
 * refresh switches between them from a fresh snapshot of the receiver and the settings. The
 * receiver's change signal, the app state and the timer for the code's end lead back to refresh.
 */
#include "ui/settings/phone/phone_pair_dialog.h"

#include "core/phone/lan/phone_lan.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/titled_dialog.h"
#include "ui/kit/watch_state.h"
#include "ui/settings/phone/phone_pair_snapshot.h"
#include "ui/settings/phone/phone_settings_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {

QLabel* pairRedLabel(const Theme& t, const QString& name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setFont(themeFont(t, t.text.bodyMedium.size, 500));
  l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kPhoneSettingsRed)));
  return l;
}

}  // namespace

PhonePairBody::PhonePairBody(const ViewContext& context, QStringList addresses, QDialog* dialog)
    : ReactiveView(dialog), _context(context), _addresses(std::move(addresses)) {
  const Theme& t = *context.theme;
  // The title label belongs to the dialog and is looked up by its object name; findChild gives
  // null when there is none, so refresh tests it before use.
  _title = dialog->findChild<QLabel*>(QStringLiteral("dialog.title"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  _before = new QWidget(this);
  _before->setObjectName(QStringLiteral("beforePairing"));
  auto* before = new QVBoxLayout(_before);
  before->setContentsMargins(0, 0, 0, 0);
  before->setSpacing(10);
  auto* how = new QLabel(
      QStringLiteral("On your phone open Mirel Pindle → Settings → Phone notifications → Find my PC, then type this "
                     "code:"),
      _before);
  how->setWordWrap(true);
  how->setFont(themeFont(t, t.text.bodyMedium));
  before->addWidget(how);
  _code = new QLabel(_before);
  _code->setObjectName(QStringLiteral("pairCode"));
  _code->setAlignment(Qt::AlignCenter);
  _code->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont codeFont = themeFont(t, 40, 800);
  codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 6);
  _code->setFont(codeFont);
  _code->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.primary)));
  before->addWidget(_code);
  _receiver = makeMutedLabel(t, t.text.bodyMedium.size, _before);
  _receiver->setObjectName(QStringLiteral("pairReceiver"));
  before->addWidget(_receiver);
  _address = makeMutedLabel(t, t.text.bodySmall.size, _before);
  _address->setObjectName(QStringLiteral("pairAddress"));
  _address->setTextInteractionFlags(Qt::TextSelectableByMouse);
  before->addWidget(_address);
  _expired = pairRedLabel(t, QStringLiteral("pairExpired"), _before);
  before->addWidget(_expired);
  column->addWidget(_before);

  _after = new QWidget(this);
  _after->setObjectName(QStringLiteral("afterPairing"));
  auto* after = new QHBoxLayout(_after);
  after->setContentsMargins(0, 4, 0, 4);
  after->setSpacing(12);
  auto* check = new QLabel(_after);
  check->setPixmap(materialIcon(QStringLiteral("check_circle"), qcolor(kPhoneSettingsGreen), 32).pixmap(32, 32));
  check->setFixedSize(32, 32);
  after->addWidget(check, 0, Qt::AlignTop);
  _pairedLine = new QLabel(_after);
  _pairedLine->setObjectName(QStringLiteral("pairedLine"));
  _pairedLine->setWordWrap(true);
  _pairedLine->setFont(themeFont(t, t.text.bodyLarge));
  after->addWidget(_pairedLine, 1);
  column->addWidget(_after);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  _newCode = new QPushButton(QStringLiteral("New code"), this);
  _newCode->setObjectName(QStringLiteral("newCode"));
  _newCode->setProperty("kind", QStringLiteral("text"));
  _close = new QPushButton(this);
  _close->setObjectName(QStringLiteral("pairClose"));
  // Enter presses this button, whether it reads "Cancel" or "Done".
  _close->setDefault(true);
  buttons->addWidget(_newCode);
  buttons->addWidget(_close);
  column->addLayout(buttons);

  // A receiver is a precondition of this class: the pointer is used unchecked here and in refresh,
  // and showPhonePairDialog returns early without one.
  PhoneLan* lan = context.services.phoneLan;
  connect(_newCode, &QPushButton::clicked, this, [lan] { lan->startPairing(); });
  connect(_close, &QPushButton::clicked, dialog, &QDialog::accept);
  watch(lan, &PhoneLan::changed);
  watchAppState(this, *context.state);
}

void PhonePairBody::refresh() {
  PhoneLan* lan = _context.services.phoneLan;
  const PhonePairFacts facts = phonePairFacts(*lan, _context.state->settings());
  // One instant serves both the snapshot and the timer below, so they cannot disagree on whether
  // the code is still open.
  const Time at = now();
  const PhonePairSnapshot s = phonePairSnapshot(facts, _addresses, at);
  if (_title) setPlainText(_title, s.title);
  window()->setWindowTitle(s.title);
  _before->setVisible(!s.paired);
  _after->setVisible(s.paired);
  setPlainText(_code, s.code);
  _code->setAccessibleName(s.code);
  setPlainText(_receiver, s.receiver);
  _receiver->setVisible(!s.receiver.isEmpty());
  const Argb receiverColor = s.receiverError ? kPhoneSettingsRed : _context.theme->colors.muted;
  const QString receiverStyle = QStringLiteral("color: %1;").arg(cssColor(receiverColor));
  // Setting a style sheet makes Qt restyle the label, so it is set only when the colour changes
  // between red and muted.
  if (_receiver->styleSheet() != receiverStyle) _receiver->setStyleSheet(receiverStyle);
  setPlainText(_address, s.address);
  _address->setVisible(!s.address.isEmpty());
  setPlainText(_expired, s.expired);
  _expired->setVisible(!s.expired.isEmpty());
  // The phone names itself: plain text.
  setPlainText(_pairedLine, s.pairedLine);
  _newCode->setVisible(s.newCode);
  _close->setText(s.closeButton);
  // Once the code's time is up the dialog shows it as expired.
  _expiry.stop();
  // The code still counts as open at the very moment of facts.until, so the timer runs one
  // millisecond past it. With 1500 ms left it starts at 1501 ms, and the refresh it causes finds
  // the code expired. That refresh fails this test, so the timer is not started again until there
  // is a new code.
  if (!s.paired && facts.code && facts.until && at <= *facts.until)
    _expiry.start(*facts.until - at + milliseconds(1), [this] { markDirty(); });
}

// The parameters are taken by value because the coroutine is suspended for as long as the dialog
// is open, and the caller's objects may be gone by then.
QCoro::Task<> showPhonePairDialog(ViewContext context, QWidget* parent, QStringList addresses) {
  // The guard is read again after the await, as the receiver may have been destroyed meanwhile.
  QPointer<PhoneLan> lan(context.services.phoneLan);
  if (!lan) co_return;
  // Called before the body is built, so that its first refresh can already find an open code
  // instead of showing the expired text.
  lan->startPairing();
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeTitledDialog(*context.theme, QStringLiteral("phonePairDialog"), QStringLiteral("Pair your phone"),
                                     380, parent, &column);
  // The dialog is the body's parent and deletes it.
  column->addWidget(new PhonePairBody(context, std::move(addresses), dialog));
  auto shown = context.presenter->dialog(dialog);
  co_await std::move(shown);
  // Pairing is open exactly while the dialog is.
  if (lan) lan->cancelPairing();
}

}  // namespace mp
