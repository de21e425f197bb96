#pragma once

#include "core/email/email_item.h"
#include "core/records/record_ptrs.h"
#include "ui/kit/move_all_button.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace mp {

class AppState;
class EmailService;

// Hands a prompt to the assistant page.
using AskAi = std::function<void(const QString& prompt)>;

// Where a mail action runs: the view context, the widget it reports on (once
// that is gone a report is dropped), and the two optional hooks.
struct EmailActionContext {
  ViewContext view;
  QPointer<QWidget> over;
  // The widget's undo bar; without it removals offer their undo in the snack bar.
  OfferUndo offerUndo;
  // The assistant; without it the reader has no "Ask the assistant".
  AskAi ask;
};

// The mail's action menu: a sheet, or a pop-up at `at` (a right click);
// completes when the chosen action is done. Dismissing it does nothing.
QCoro::Task<> showEmailMenu(EmailActionContext ctx, EmailItemPtr mail, std::optional<QPoint> at = std::nullopt);
// Opens the mail in the browser when `emailOpenWith` is "web" and it has a web
// address (marking it read), else in the reader.
QCoro::Task<> openEmail(EmailActionContext ctx, EmailItemPtr mail);
// The reader dialog; it never marks the mail read. Completes when it closes.
QCoro::Task<> showEmailReader(EmailActionContext ctx, EmailItemPtr mail);
// Speaks the mail's text (cut to 1500 characters) as asked speech.
QCoro::Task<> readEmail(ViewContext view, EmailItemPtr mail);
// Stores the mail's follow-up reminder, due tomorrow at 09:00, and returns it.
ReminderPtr followUpEmail(AppState& state, const EmailItem& mail);
// Marks the mail read or unread on its server; a refusal shows in the snack bar.
QCoro::Task<> markEmailRead(EmailActionContext ctx, EmailItemPtr mail, bool read);
// Marks the mail read without waiting or reporting, and clears its alert.
void unawaitedMarkRead(const ViewContext& view, const EmailItemPtr& mail);
// Hides the mail from the program with an undo (the undo bar, else a snack bar that waits).
void removeEmail(const EmailActionContext& ctx, const EmailItemPtr& mail);
// Marks every given mail read (clearing their alerts); none, or the last failure's sentence.
QCoro::Task<std::optional<QString>> markAllEmailRead(ViewContext view, QList<EmailItemPtr> mails);
// The web mail service that opens the mail ("Gmail" …), or none when it has no web address.
std::optional<QString> webMailServiceOf(const EmailService& email, const EmailItem& mail);
// Clears the alerts raised for the mail ("mail" and its key).
void clearEmailAlert(AppState* state, const EmailItem& mail);

}  // namespace mp
