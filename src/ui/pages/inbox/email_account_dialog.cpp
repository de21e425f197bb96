/*
 * Asks for a mail account's details, tests them against the server and stores the account only
 * when the test passes. The fields write into one form as the user types, and choosing a provider
 * writes the form's server and port back into the fields. Connect turns the form into an account
 * or a message about what is wrong, then waits for the test and the storing in turn. The dialog
 * can be closed during either wait, so after each one the coroutine checks for that before it
 * touches any widget. The busy flag must be set before the status, which takes its colour from it.
 */
#include "ui/pages/inbox/email_account_dialog.h"

#include "core/email/email_preset.h"
#include "core/email/email_service.h"
#include "core/async/spawn.h"
#include "core/ids.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/presenter.h"
#include "ui/theme/theme_style.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mp {

namespace {

// The widest the column of fields gets; the dialog's fixed width is derived from it.
constexpr int kAccountColumn = 480;
constexpr Argb kAccountGreen = 0xFF3DD68C;
constexpr Argb kAccountRed = 0xFFFF5C6C;

QLineEdit* accountField(const char* name, const QString& placeholder, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setPlaceholderText(placeholder);
  return e;
}

QLabel* accountCaption(const Theme& t, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(themeFont(t, 12.5, 600));
  return l;
}

}  // namespace

// The dialog hangs on the parent's top-level window rather than on the widget passed in; without a
// parent it stands alone.
EmailAccountDialog::EmailAccountDialog(ViewContext ctx, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), _ctx(std::move(ctx)) {
  const Theme& t = *_ctx.theme;
  setObjectName(QStringLiteral("emailAccountDialog"));
  setWindowTitle(QStringLiteral("Add email account"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 22, 24, 18);
  outer->setSpacing(12);
  auto* title = new QLabel(QStringLiteral("Add email account"), this);
  title->setObjectName(QStringLiteral("dialog.title"));
  title->setFont(themeFont(t, t.text.titleLarge));
  outer->addWidget(title);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll->viewport()->setAutoFillBackground(false);
  auto* box = new QWidget(scroll);
  box->setAutoFillBackground(false);
  box->setMaximumWidth(kAccountColumn);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);

  column->addWidget(accountCaption(t, QStringLiteral("Provider"), box));
  _provider = new QComboBox(box);
  _provider->setObjectName(QStringLiteral("emailAccount.provider"));
  // Items go in the order of emailPresets(), so a row in the box is also the index that
  // choosePreset takes.
  for (const EmailPreset& p : emailPresets()) _provider->addItem(p.label, p.id);
  column->addWidget(_provider);
  column->addSpacing(6);
  column->addWidget(accountCaption(t, QStringLiteral("Email address"), box));
  _address = accountField("emailAccount.address", QStringLiteral("you@example.com"), box);
  _address->setInputMethodHints(Qt::ImhEmailCharactersOnly);
  column->addWidget(_address);
  column->addSpacing(6);
  column->addWidget(accountCaption(t, QStringLiteral("App password"), box));
  _password = accountField("emailAccount.password", {}, box);
  _password->setEchoMode(QLineEdit::Password);
  _password->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
  column->addWidget(_password);
  _hint = makeMutedLabel(t, 12, box);
  _hint->setObjectName(QStringLiteral("emailAccount.hint"));
  column->addWidget(_hint);

  // Server, port and user name sit in one widget so that choosePreset can show or hide them
  // together.
  _customBox = new QWidget(box);
  auto* custom = new QVBoxLayout(_customBox);
  custom->setContentsMargins(0, 6, 0, 0);
  custom->setSpacing(6);
  auto* serverRow = new QHBoxLayout;
  serverRow->setSpacing(10);
  auto* serverColumn = new QVBoxLayout;
  serverColumn->addWidget(accountCaption(t, QStringLiteral("IMAP server"), _customBox));
  _server = accountField("emailAccount.server", QStringLiteral("imap.example.com"), _customBox);
  serverColumn->addWidget(_server);
  serverRow->addLayout(serverColumn, 1);
  auto* portColumn = new QVBoxLayout;
  portColumn->addWidget(accountCaption(t, QStringLiteral("Port"), _customBox));
  _port = accountField("emailAccount.port", {}, _customBox);
  _port->setInputMethodHints(Qt::ImhDigitsOnly);
  _port->setFixedWidth(90);
  portColumn->addWidget(_port);
  serverRow->addLayout(portColumn);
  custom->addLayout(serverRow);
  custom->addWidget(accountCaption(t, QStringLiteral("Username (if not the address)"), _customBox));
  _username = accountField("emailAccount.username", {}, _customBox);
  custom->addWidget(_username);
  column->addWidget(_customBox);

  column->addSpacing(6);
  auto* promise = makeMutedLabel(t, 12, box);
  promise->setObjectName(QStringLiteral("emailAccount.promise"));
  promise->setText(QStringLiteral("Nothing is moved, deleted or sent; mail is marked read only when you choose to. "
                                  "The password is encrypted on this device and only sent to your mail server."));
  column->addWidget(promise);
  _status = new QLabel(box);
  _status->setObjectName(QStringLiteral("emailAccount.status"));
  // Failures carry the server's words.
  _status->setTextFormat(Qt::PlainText);
  _status->setWordWrap(true);
  _status->setFont(themeFont(t, 13, 500));
  // Hidden until setStatus gets a text, so an empty line takes no room.
  _status->hide();
  column->addWidget(_status);
  column->addStretch(1);
  scroll->setWidget(box);
  outer->addWidget(scroll, 1);
  _scroll = scroll;

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("emailAccount.cancel"));
  cancel->setProperty("kind", QStringLiteral("text"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);
  _connect = new QPushButton(QStringLiteral("Connect"), this);
  _connect->setObjectName(QStringLiteral("emailAccount.connect"));
  _connect->setDefault(true);
  // A click cannot wait for a coroutine, so it is started here and runs on by itself; a second
  // start while one is busy returns at once.
  connect(_connect, &QPushButton::clicked, this, [this] { spawn(connectAccount(), QStringLiteral("add mail account")); });
  buttons->addWidget(_connect);
  outer->addLayout(buttons);

  // These react to typing only. When choosePreset calls setText the form already holds the values,
  // and nothing is written back.
  connect(_address, &QLineEdit::textEdited, this, [this](const QString& s) { _form.address = s; });
  connect(_password, &QLineEdit::textEdited, this, [this](const QString& s) { _form.password = s; });
  connect(_server, &QLineEdit::textEdited, this, [this](const QString& s) { _form.server = s; });
  connect(_port, &QLineEdit::textEdited, this, [this](const QString& s) { _form.port = s; });
  connect(_username, &QLineEdit::textEdited, this, [this](const QString& s) { _form.username = s; });
  // activated is sent for the user's choice only, so the setCurrentIndex in choosePreset does not
  // call it again.
  connect(_provider, &QComboBox::activated, this, [this](int index) { choosePreset(index); });
  // Starts from the first preset. It must run before the height is measured below, because it
  // fills in the hint, whose text takes up room.
  choosePreset(0);
  // The 48 are the left and right margins of 24 each, which leaves the full 480 for the fields.
  setFixedWidth(kAccountColumn + 48);
  // As tall as the fields need (the custom ones included), up to where it scrolls.
  _customBox->show();
  // A layout leaves hidden widgets out of its size, so the custom fields are shown just for
  // measuring and the hidden status is allowed for with two text lines. With lines of 18, fields
  // of 420 give 456, while fields of 460 would give 496 and are held at 480.
  scroll->setMinimumHeight(std::min(480, box->sizeHint().height() + _status->fontMetrics().lineSpacing() * 2));
  _customBox->setVisible(_form.custom());
}

// Lets the form take the preset first, then copies the form into the widgets. The index must be a
// valid place in emailPresets(), since the hint is read by it unchecked.
void EmailAccountDialog::choosePreset(int index) {
  _form.choosePreset(index);
  _provider->setCurrentIndex(_form.preset);
  _server->setText(_form.server);
  _port->setText(_form.port);
  _hint->setText(emailPresets()[static_cast<std::size_t>(_form.preset)].hint);
  _customBox->setVisible(_form.custom());
}

// Shows the line, or hides it for an empty text. The colour is worked out only here, so a later
// change of the busy flag does not recolour a line already shown.
void EmailAccountDialog::setStatus(const QString& text) {
  _statusText = text;
  _status->setText(text);
  _status->setVisible(!text.isEmpty());
  // While it connects the line is only news; afterwards green for success, red for any failure.
  const Argb color = _busy ? _ctx.theme->colors.muted : emailStatusIsGood(text) ? kAccountGreen : kAccountRed;
  _status->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  // The status is last in the scrolled column and could otherwise appear out of sight.
  if (!text.isEmpty()) _scroll->ensureWidgetVisible(_status);
}

void EmailAccountDialog::showBusy() {
  _connect->setEnabled(!_busy);
  _connect->setText(_busy ? QStringLiteral("Connecting…") : QStringLiteral("Connect"));
}

// Accepting and rejecting both end here. The flag is set before the base class runs, so a waiting
// connectAccount knows the dialog was closed even while the object still exists.
void EmailAccountDialog::done(int result) {
  _closed = true;
  QDialog::done(result);
}

// Runs one attempt from form to stored account. A problem, a failed test or a failed save leaves
// the dialog open with its message, so the user can correct the form and press Connect again.
QCoro::Task<> EmailAccountDialog::connectAccount() {
  EmailService* email = _ctx.services.email;
  if (_busy || !email) co_return;
  QPointer<EmailAccountDialog> self(this);
  // The id is made once and kept for later attempts, so a retry after a failed save stores the
  // same account again instead of a second one.
  if (_accountId.isEmpty()) _accountId = newId();
  const std::variant<EmailAccount, QString> built = emailAccountFromForm(_form, _accountId);
  if (const QString* problem = std::get_if<QString>(&built)) {
    setStatus(*problem);
    co_return;
  }
  // Copies of the account and the password are taken before the waiting. The fields stay editable
  // meanwhile, and what gets stored must be what was tested.
  const EmailAccount account = std::get<EmailAccount>(built);
  const QString password = _form.password;
  _busy = true;
  showBusy();
  setStatus(QStringLiteral("Connecting…"));
  auto testing = email->test(account, password);
  const std::optional<QString> failure = co_await std::move(testing);
  // Two ways to be gone: the object was destroyed, or it was closed and still exists. Stopping
  // here means nothing is stored when the user cancels during the test.
  if (!self || _closed) co_return;
  // A value is the reason for the failure; no value means the test passed.
  if (failure) {
    _busy = false;
    showBusy();
    setStatus(*failure);
    co_return;
  }
  std::optional<QString> storeFailure;
  try {
    auto storing = email->upsert(account, password);
    co_await std::move(storing);
  } catch (const std::exception&) {
    // Only a local is set here, because the dialog may be gone by now; the message reaches the
    // widgets after the check below.
    storeFailure = QStringLiteral("Couldn't save the password on this computer. Try again.");
  }
  // Closed meanwhile: the account is stored, and its timed checks have started.
  if (!self || _closed) co_return;
  _busy = false;
  showBusy();
  if (storeFailure) {
    setStatus(*storeFailure);
    co_return;
  }
  setStatus(QStringLiteral("Connected."));
  accept();
  // The first check runs on its own after the dialog has been accepted. The service is passed as
  // an argument, not captured, because a coroutine keeps its arguments but not the captures of a
  // temporary lambda.
  spawn([](EmailService* e) -> QCoro::Task<> { co_await e->checkAll(); }(email), QStringLiteral("mail check"));
}

// Without a presenter it returns before the dialog is created. The coroutine ends when the dialog
// is closed and does not report whether an account was added.
QCoro::Task<> showEmailAccountDialog(ViewContext ctx, QWidget* over) {
  if (!ctx.presenter) co_return;
  auto* dialog = new EmailAccountDialog(ctx, over);
  auto shown = ctx.presenter->dialog(dialog);
  co_await std::move(shown);
}

}  // namespace mp
