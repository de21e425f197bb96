/*
 * Carries out the actions a user can take on a mail: opening, reading aloud, marking, removing and
 * following up. The menu and the reader dialog each come back with a choice, and the matching
 * action then runs on the context of the widget that asked. That widget may vanish during a wait,
 * so it is held weakly and checked again before something is shown over it. Failures of marking
 * come back as a sentence and end up in the snack bar, or with the caller. Alerts are cleared
 * without waiting for the server's answer.
 */
#include "ui/pages/inbox/email_quick.h"

#include "core/async/spawn.h"
#include "core/email/email_read_out.h"
#include "core/email/email_service.h"
#include "core/email/email_web_link.h"
#include "core/ports/browser_opener.h"
#include "core/ports/speaker.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/presenter.h"
#include "ui/kit/reminder_quick_menu.h"
#include "ui/pages/inbox/email_quick_snapshot.h"
#include "ui/pages/inbox/email_reader_view.h"

#include <QDialog>
#include <QUrl>

namespace mp {

namespace {

// Turns a task with a result into one without, for handing to spawn. The task is taken by value,
// so it lives in this coroutine's frame until it has finished.
template <typename T>
QCoro::Task<> emailQuickDrop(QCoro::Task<T> task) {
  co_await std::move(task);
}

// Shows a passing line over the context's widget, when it is still there.
void tellOver(const EmailActionContext& ctx, const QString& text) {
  if (!ctx.over || !ctx.view.presenter) return;
  auto telling = ctx.view.presenter->snackbar(ctx.over, SnackRequest{.text = text});
  spawn(emailQuickDrop(std::move(telling)),
        QStringLiteral("mail snack bar"));
}

// A missing browser and a thrown error both count as "not opened", so openEmail can fall back to
// the reader instead of failing.
QCoro::Task<bool> openInBrowser(BrowserOpener* browser, QString link) {
  if (!browser) co_return false;
  bool opened = false;
  try {
    auto opening = browser->open(QUrl(link));
    opened = co_await std::move(opening);
  } catch (...) {
    opened = false;
  }
  co_return opened;
}

// The answer may come long after the offer, so the service is held weakly and an undo after its
// end does nothing. The presenter is used only before the wait.
QCoro::Task<> waitForUndo(Presenter* presenter, QPointer<QWidget> over, QPointer<EmailService> email,
                          EmailItemPtr mail) {
  auto offered = presenter->snackbar(over, SnackRequest{.text = emailRemovedText(*mail),
                                                        .action = QStringLiteral("Undo"),
                                                        .waits = true});
  const bool undo = co_await std::move(offered);
  if (undo && email) email->unhide(mail);
}

}  // namespace

// The link decides whether there is a name at all; the account only supplies the host, which is
// left empty when the account is not found.
std::optional<QString> webMailServiceOf(const EmailService& email, const EmailItem& mail) {
  if (!email.webLink(mail)) return std::nullopt;
  const std::optional<EmailAccount> account = email.account(mail.accountId);
  return emailServiceName(account ? account->host : QString());
}

// The reference has to match the one the alert was raised under: a mail with the key "a7" clears
// "maila7". A null state is accepted.
void clearEmailAlert(AppState* state, const EmailItem& mail) {
  if (state) state->clearAlertRef(QStringLiteral("mail") + mail.key());
}

ReminderPtr followUpEmail(AppState& state, const EmailItem& mail) {
  ReminderPtr reminder = emailFollowUp(mail, now());
  state.upsertReminder(reminder);
  return reminder;
}

// Ends silently when there is no mail service or no speaker; the speaker is looked up only once
// the text has loaded.
QCoro::Task<> readEmail(ViewContext view, EmailItemPtr mail) {
  EmailService* email = view.services.email;
  if (!email) co_return;
  auto loading = email->loadText(mail);
  const QString text = co_await std::move(loading);
  Speaker* speaker = view.state ? view.state->ports.speaker : nullptr;
  if (!speaker) co_return;
  auto speaking = speaker->speak(emailReadOut(*mail, text), QStringLiteral("email"), true);
  co_await std::move(speaking);
}

QCoro::Task<> markEmailRead(EmailActionContext ctx, EmailItemPtr mail, bool read) {
  EmailService* email = ctx.view.services.email;
  if (!email) co_return;
  // Cleared before the server answers, and not raised again if marking fails. Marking a mail
  // unread leaves its alert alone.
  if (read) clearEmailAlert(ctx.view.state, *mail);
  auto marking = email->markRead(mail, read);
  const std::optional<QString> failure = co_await std::move(marking);
  // tellOver tests the widget now, after the wait, so a failure is dropped if the widget has gone
  // meanwhile.
  if (failure) tellOver(ctx, QStringLiteral("Couldn't mark it: ") + *failure);
}

void unawaitedMarkRead(const ViewContext& view, const EmailItemPtr& mail) {
  if (EmailService* email = view.services.email)
    spawn(emailQuickDrop(email->markRead(mail, true)), QStringLiteral("mark mail read"));
  // Runs even without a mail service, unlike the marking above.
  clearEmailAlert(view.state, *mail);
}

void removeEmail(const EmailActionContext& ctx, const EmailItemPtr& mail) {
  EmailService* email = ctx.view.services.email;
  if (!email) return;
  // The mail is hidden at once and the undo is offered afterwards; undoing brings the mail back
  // but not its alert.
  email->hide(mail);
  clearEmailAlert(ctx.view.state, *mail);
  // The callback may be kept for as long as the undo bar likes, so it holds the mail itself but
  // the service only weakly.
  if (ctx.offerUndo) {
    ctx.offerUndo(emailRemovedText(*mail), [email = QPointer<EmailService>(email), mail] {
      if (email) email->unhide(mail);
    });
    return;
  }
  // Without a widget or presenter the mail stays hidden and no undo is offered.
  if (!ctx.over || !ctx.view.presenter) return;
  spawn(waitForUndo(ctx.view.presenter, ctx.over, QPointer<EmailService>(email), mail), QStringLiteral("mail undo"));
}

QCoro::Task<std::optional<QString>> markAllEmailRead(ViewContext view, QList<EmailItemPtr> mails) {
  EmailService* email = view.services.email;
  if (!email) co_return std::nullopt;
  // Has to come before the call below, which moves the list away.
  for (const EmailItemPtr& m : mails) clearEmailAlert(view.state, *m);
  auto marking = email->markAllRead(std::move(mails));
  co_return co_await std::move(marking);
}

QCoro::Task<> openEmail(EmailActionContext ctx, EmailItemPtr mail) {
  EmailService* email = ctx.view.services.email;
  if (!email || !ctx.view.state) co_return;
  const std::optional<QString> link = email->webLink(*mail);
  // Three things must hold for the browser route: the setting, a web address and a successful
  // opening. If one fails, the mail opens in the reader instead.
  if (ctx.view.state->settings().emailOpenWith == EmailOpenWith::web && link) {
    auto opening = openInBrowser(ctx.view.state->ports.browser, *link);
    if (co_await std::move(opening)) {
      if (!mail->read) unawaitedMarkRead(ctx.view, mail);
      co_return;
    }
  }
  // The widget may have gone while the browser was being tried.
  if (!ctx.over) co_return;
  auto reading = showEmailReader(ctx, mail);
  co_await std::move(reading);
}

QCoro::Task<> showEmailReader(EmailActionContext ctx, EmailItemPtr mail) {
  if (!ctx.over || !ctx.view.presenter) co_return;
  // The dialog's result code is the user's choice; the buttons that close the reader only set it,
  // and the work happens below.
  auto shown = ctx.view.presenter->dialog(makeEmailReader(ctx, mail));
  const int choice = co_await std::move(shown);
  switch (choice) {
    // The rebuilt context carries no offerUndo, so removeEmail takes its snack bar route.
    case kReaderRemove:
      // On the opener's context: the reader is gone.
      removeEmail(EmailActionContext{.view = ctx.view, .over = ctx.over}, mail);
      break;
    case kReaderAsk:
      if (ctx.ask) ctx.ask(emailAskPrompt(*mail));
      break;
    case kReaderFollowUp:
      if (ctx.view.state) {
        followUpEmail(*ctx.view.state, *mail);
        tellOver(ctx, emailFollowUpText(*mail));
      }
      break;
    // Closing the reader without a choice gives QDialog's own reject code, which needs no action.
    default:
      break;
  }
}

QCoro::Task<> showEmailMenu(EmailActionContext ctx, EmailItemPtr mail, std::optional<QPoint> at) {
  EmailService* email = ctx.view.services.email;
  if (!email || !ctx.over || !ctx.view.presenter) co_return;
  // Taken only for the count in the "allread" label; the action itself fetches the list anew.
  const QList<EmailItemPtr> unread = email->unread();
  const QList<MenuEntry> entries = emailMenuEntries(*mail, webMailServiceOf(*email, *mail), unread.size());
  std::optional<QString> chosen;
  if (at) {
    auto asked = ctx.view.presenter->menuAt(ctx.over, *at, entries);
    chosen = co_await std::move(asked);
  } else {
    // The content builder is run by the presenter, so it captures copies of the theme, title and
    // entries rather than references.
    const Theme theme = *ctx.view.theme;
    const QString title = emailMenuTitle(*mail);
    SheetRequest request{.title = title, .content = [theme, title, entries](auto choose) {
                           return menuSheetContent(theme, title, entries, choose);
                         }};
    auto asked = ctx.view.presenter->sheet(ctx.over, std::move(request));
    chosen = co_await std::move(asked);
  }
  // Dismissed, or the view that asked is gone.
  if (!chosen || !ctx.over) co_return;
  // These keys must stay the same as those emailMenuEntries gives out; an unknown key does
  // nothing.
  const QString& key = *chosen;
  if (key == QLatin1String("web")) {
    const std::optional<QString> link = email->webLink(*mail);
    if (!link) co_return;
    auto opening = openInBrowser(ctx.view.state->ports.browser, *link);
    co_await std::move(opening);
    if (!mail->read) unawaitedMarkRead(ctx.view, mail);
  } else if (key == QLatin1String("pindle")) {
    auto reading = showEmailReader(ctx, mail);
    co_await std::move(reading);
  } else if (key == QLatin1String("read")) {
    auto marking = markEmailRead(ctx, mail, !mail->read);
    co_await std::move(marking);
  } else if (key == QLatin1String("remove")) {
    removeEmail(ctx, mail);
  } else if (key == QLatin1String("aloud")) {
    auto reading = readEmail(ctx.view, mail);
    co_await std::move(reading);
  } else if (key == QLatin1String("follow")) {
    followUpEmail(*ctx.view.state, *mail);
    if (!ctx.offerUndo) tellOver(ctx, emailFollowUpText(*mail));
  } else if (key == QLatin1String("allread")) {
    // Asked again rather than reusing the earlier list, so mails that became unread while the menu
    // was open are included.
    auto marking = markAllEmailRead(ctx.view, email->unread());
    const std::optional<QString> failure = co_await std::move(marking);
    if (failure) tellOver(ctx, QStringLiteral("Couldn't mark them all: ") + *failure);
  }
}

}  // namespace mp
