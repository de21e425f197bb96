#pragma once

#include "ui/pages/inbox/email_quick.h"
#include "ui/kit/reactive_view.h"

class QDialog;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTextEdit;

namespace mp {

// How the reader closed: the actions that act after it is gone.
enum EmailReaderChoice { kReaderRemove = 10, kReaderAsk, kReaderFollowUp };

// The reader's content: the sender, the date, the small buttons that act in
// place (read flag, the web mail service) and the body, loaded once. It
// follows the mail service's notifications without touching the body, so the
// body keeps its scroll.
class EmailReaderBody final : public ReactiveView {
  Q_OBJECT

 public:
  EmailReaderBody(EmailActionContext ctx, EmailItemPtr mail, QDialog* dialog);
  // The body as shown: empty while it loads.
  QString bodyText() const;
  bool loading() const { return _loading; }

 protected:
  void refresh() override;

 private:
  void showText(const QString& text);

  EmailActionContext _ctx;
  EmailItemPtr _mail;
  QLabel* _from;
  QLabel* _when;
  QPushButton* _read;
  QPushButton* _openIn;
  QStackedWidget* _body;
  QTextEdit* _text;
  bool _loading = true;
};

// The reader dialog over `ctx.over`'s window, titled with the subject (plain
// text). "Read aloud" acts in place; "Remove", "Ask the assistant" (only with
// an ask hook) and "Follow up" close it with their choice; "Close" rejects.
QDialog* makeEmailReader(const EmailActionContext& ctx, const EmailItemPtr& mail);

}  // namespace mp
