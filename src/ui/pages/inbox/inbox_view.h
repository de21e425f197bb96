#pragma once

#include "ui/kit/page_context.h"
#include "ui/kit/reactive_view.h"
#include "ui/pages/inbox/inbox_snapshot.h"

#include <QCoroTask>

#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace mp {

class InboxListModel;
class InboxListView;
class Spinner;
struct EmailActionContext;

// The Inbox section: the mail of the user's accounts newest first under day
// labels, with the header's check, read-aloud and assistant actions, and the
// invitation to connect an account while there is none. A notification of the
// mail service changes the rows in place where it can, keeping the scroll.
class InboxPage : public ReactiveView {
  Q_OBJECT

 public:
  explicit InboxPage(PageContext context, QWidget* parent = nullptr);
  ~InboxPage() override;

  const InboxSnapshot& snapshot() const { return _snapshot; }
  InboxListView* list() const { return _list; }

  // The row's actions, as a click, a press-and-hold and a right click ask for them.
  QCoro::Task<> openRow(int row);
  QCoro::Task<> menuForRow(int row, std::optional<QPoint> at);
  void toggleSpeakNew();
  void check();

  static QString findThingsPrompt();

 protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* makeHeader();
  QWidget* makeInvitation();
  void refreshErrors();
  void applyWidth();
  EmailActionContext actionContext();

  PageContext _context;
  InboxSnapshot _snapshot;
  QStackedWidget* _pages;
  QWidget* _invitation;
  QWidget* _invitationBox = nullptr;
  QLabel* _invitationText = nullptr;
  QWidget* _inbox;
  QBoxLayout* _headerBox;
  QLabel* _unread;
  QToolButton* _speak;
  QPushButton* _find;
  QPushButton* _check;
  QLabel* _checkIcon;
  QLabel* _checkText;
  Spinner* _checkSpinner;
  QVBoxLayout* _errors;
  QStringList _shownErrors;
  QStackedWidget* _body;
  InboxListView* _list;
  InboxListModel* _model;
  QWidget* _empty;
};

}  // namespace mp
