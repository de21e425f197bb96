/*
 * Builds the dialog that shows one mail: a title, the sender and date, small buttons, the body and
 * a row of actions. The body starts on a spinner and switches to the text once the service has
 * loaded it. Changes in the mail service refresh only the lines and buttons above the body.
 * Buttons that act in place start a task and leave the dialog open, while the others close it with
 * a result code that showEmailReader acts on.
 */
#include "ui/pages/inbox/email_reader_view.h"

#include "core/async/spawn.h"
#include "core/email/email_service.h"
#include "core/ports/browser_opener.h"
#include "core/state/app_state.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/spinner.h"
#include "ui/kit/titled_dialog.h"
#include "ui/pages/inbox/email_quick_snapshot.h"
#include "ui/theme/theme_style.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr int kReaderWidth = 620;
constexpr int kBodyHeight = 420;

QPushButton* smallTextButton(const Theme& t, const char* name, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setProperty("kind", QStringLiteral("text"));
  b->setFont(themeFont(t, 12.5, 600));
  return b;
}

}  // namespace

// Needs a theme and a state in the context, since both are used without a check. The dialog is the
// parent and so owns this widget.
EmailReaderBody::EmailReaderBody(EmailActionContext ctx, EmailItemPtr mail, QDialog* dialog)
    : ReactiveView(dialog), _ctx(std::move(ctx)), _mail(std::move(mail)) {
  setObjectName(QStringLiteral("emailReader.body"));
  const Theme& t = *_ctx.view.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  _from = makeMutedLabel(t, 13.5, this);
  _from->setObjectName(QStringLiteral("emailReader.from"));
  _from->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(_from);
  _when = makeMutedLabel(t, 12, this);
  _when->setObjectName(QStringLiteral("emailReader.when"));
  column->addWidget(_when);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  _read = smallTextButton(t, "emailReader.read", this);
  // The flag is read at the click, not when the button was made, so repeated clicks follow the
  // mail's current state.
  connect(_read, &QPushButton::clicked, this, [this] {
    // The reader's own context: a refusal shows over the reader.
    EmailActionContext here = _ctx;
    here.over = window();
    spawn(markEmailRead(here, _mail, !_mail->read), QStringLiteral("mark mail"));
  });
  buttons->addWidget(_read);
  auto* remove = smallTextButton(t, "emailReader.remove", this);
  remove->setText(QStringLiteral("Remove from Mirel Pindle"));
  // Only closes the dialog with a code; showEmailReader does the removing once the dialog has
  // finished.
  connect(remove, &QPushButton::clicked, dialog, [dialog] { dialog->done(kReaderRemove); });
  buttons->addWidget(remove);
  _openIn = smallTextButton(t, "emailReader.openIn", this);
  connect(_openIn, &QPushButton::clicked, this, [this] {
    EmailService* email = _ctx.view.services.email;
    BrowserOpener* browser = _ctx.view.state ? _ctx.view.state->ports.browser : nullptr;
    // The task below gets the browser and the address as parameters, not captures: a coroutine
    // keeps its parameters in its own frame, while the closure of this temporary lambda is gone as
    // soon as the call returns.
    if (!email || !browser) return;
    // The reader stays open and the mail keeps its flag.
    if (const std::optional<QString> link = email->webLink(*_mail))
      spawn([](BrowserOpener* b, QUrl url) -> QCoro::Task<> { co_await b->open(std::move(url)); }(browser, QUrl(*link)),
            QStringLiteral("open mail in browser"));
  });
  buttons->addWidget(_openIn);
  buttons->addStretch(1);
  column->addLayout(buttons);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.hairline)));
  column->addWidget(line);

  _body = new QStackedWidget(this);
  auto* waiting = new QWidget(_body);
  auto* waitingRow = new QHBoxLayout(waiting);
  waitingRow->addWidget(new Spinner(t.colors.primary, 24, waiting), 0, Qt::AlignCenter);
  // The first page added to a QStackedWidget becomes the current one, so the spinner shows until
  // showText switches pages.
  _body->addWidget(waiting);
  _text = new QTextEdit(_body);
  _text->setObjectName(QStringLiteral("emailReader.text"));
  // Mail is outside text: shown as typed, addresses inside it are not links.
  _text->setAcceptRichText(false);
  _text->setReadOnly(true);
  _text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  _text->setFrameShape(QFrame::NoFrame);
  _text->setFont(themeFont(t, t.text.bodyMedium));
  _text->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
  _body->addWidget(_text);
  // Both pages share one fixed height, so the dialog does not jump when the text replaces the
  // spinner; longer mails scroll inside.
  _body->setFixedHeight(kBodyHeight);
  column->addWidget(_body);

  if (EmailService* email = _ctx.view.services.email) {
    // A change leads to refresh, which never reloads the text.
    watch(email, &EmailService::changed);
    runGuarded(this, email->loadText(_mail), [this](QString text) { showText(text); }, QStringLiteral("load mail"));
  } else {
    // With no service nothing will load, so the spinner gives way to "(no text)" at once.
    showText({});
  }
  // Fills the lines for the first time; it has to come last because it writes to the labels and
  // buttons created above.
  refresh();
}

// Once loaded this is what the user sees, so a mail without text gives "(no text)" rather than an
// empty string.
QString EmailReaderBody::bodyText() const { return _loading ? QString() : _text->toPlainText(); }

void EmailReaderBody::showText(const QString& text) {
  _loading = false;
  // Set as plain text, so HTML tags in a mail appear as characters and are not rendered.
  _text->setPlainText(text.isEmpty() ? QStringLiteral("(no text)") : text);
  _body->setCurrentWidget(_text);
}

// Works out the service name anew each time, so the "Open in" button appears or disappears when
// the account or link changes.
void EmailReaderBody::refresh() {
  const EmailService* email = _ctx.view.services.email;
  const std::optional<QString> service = email ? webMailServiceOf(*email, *_mail) : std::nullopt;
  const EmailReaderSnapshot snap = emailReaderSnapshot(*_mail, service, _ctx.view.state->settings());
  setPlainText(_from, snap.from);
  setPlainText(_when, snap.when);
  _read->setText(snap.readLabel);
  _openIn->setVisible(snap.openIn.has_value());
  if (snap.openIn) _openIn->setText(*snap.openIn);
}

// Only builds the dialog; the caller shows it and reads its result.
QDialog* makeEmailReader(const EmailActionContext& ctx, const EmailItemPtr& mail) {
  const Theme& t = *ctx.view.theme;
  QVBoxLayout* column = nullptr;
  // The helper hands back the layout through its last argument, and the content and action row go
  // into it. The width is 620 + 48 = 668.
  QDialog* dialog = makeTitledDialog(t, QStringLiteral("emailReader"), mail->subject, kReaderWidth + 48, ctx.over,
                                     &column);
  // Found by object name, so a long subject wraps over several lines; without such a label this
  // step is skipped.
  if (auto* title = dialog->findChild<QLabel*>(QStringLiteral("dialog.title"))) title->setWordWrap(true);
  auto* body = new EmailReaderBody(ctx, mail, dialog);
  column->addWidget(body);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  // Appends in call order: the stretch added after "Read aloud" keeps that button on the left and
  // pushes the rest to the right.
  auto add = [&](const char* name, const QString& label) {
    auto* b = new QPushButton(label, dialog);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("kind", QStringLiteral("text"));
    actions->addWidget(b);
    return b;
  };
  QPushButton* aloud = add("emailReader.aloud", QStringLiteral("Read aloud"));
  // Captures copies, because the click comes long after this function has returned and its
  // references may have ended.
  QObject::connect(aloud, &QPushButton::clicked, dialog,
                   [view = ctx.view, mail] { spawn(readEmail(view, mail), QStringLiteral("read mail aloud")); });
  actions->addStretch(1);
  if (ctx.ask) {
    QPushButton* ask = add("emailReader.ask", QStringLiteral("Ask the assistant"));
    QObject::connect(ask, &QPushButton::clicked, dialog, [dialog] { dialog->done(kReaderAsk); });
  }
  QPushButton* follow = add("emailReader.follow", QStringLiteral("Follow up"));
  QObject::connect(follow, &QPushButton::clicked, dialog, [dialog] { dialog->done(kReaderFollowUp); });
  QPushButton* close = add("emailReader.close", QStringLiteral("Close"));
  // An invalid QVariant removes the dynamic property that add has just set, so this button is no
  // longer of the "text" kind.
  close->setProperty("kind", QVariant());
  // Enter triggers this button, so a stray key press closes the reader and does nothing to the
  // mail.
  close->setDefault(true);
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
  column->addLayout(actions);
  return dialog;
}

}  // namespace mp
