/*
 * Builds the Inbox page once, as two stacked pages (the invitation and the inbox proper), then
 * fills it again from a new snapshot at each refresh. Signals of the mail service and the app
 * state lead to refresh, which picks the page, sets the header and error lines and hands the rows
 * to the list model. Clicks go the other way: the list and buttons start coroutines or change
 * settings, and the widgets follow at the next refresh. The build order matters, because refresh
 * and applyWidth use pointers that the constructor and its two make methods set.
 */
#include "ui/pages/inbox/inbox_view.h"

#include "core/async/spawn.h"
#include "core/email/email_read_out.h"
#include "core/email/email_service.h"
#include "core/state/app_state.h"
#include "ui/kit/presenter.h"
#include "ui/kit/section_label.h"
#include "ui/kit/sizes.h"
#include "ui/kit/spinner.h"
#include "ui/openers/openers.h"
#include "ui/pages/inbox/email_quick.h"
#include "ui/pages/inbox/inbox_list.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr Argb kInboxRed = 0xFFFF5C6C;
constexpr int kInvitationWidth = 460;

QToolButton* inboxIconButton(const Theme& t, const char* name, const QString& icon, const QString& tip,
                             QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(materialIcon(icon, qcolor(t.colors.muted), 22));
  b->setIconSize(QSize(22, 22));
  b->setToolTip(tip);
  b->setAutoRaise(true);
  return b;
}

}  // namespace

InboxPage::InboxPage(PageContext context, QWidget* parent) : ReactiveView(parent), _context(std::move(context)) {
  setObjectName(QStringLiteral("inboxPage"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  _pages = new QStackedWidget(this);
  outer->addWidget(_pages);
  // Also sets `_invitationBox` and `_invitationText`, which applyWidth uses without a null check.
  _invitation = makeInvitation();
  _pages->addWidget(_invitation);

  const Theme& t = *_context.view.theme;
  // Must exist before makeHeader, which takes it as the header's parent.
  _inbox = new QWidget(_pages);
  auto* column = new QVBoxLayout(_inbox);
  column->setSpacing(8);
  column->addWidget(makeHeader());
  _errors = new QVBoxLayout;
  _errors->setSpacing(4);
  column->addLayout(_errors);

  _body = new QStackedWidget(_inbox);
  _list = new InboxListView(_body);
  _list->setObjectName(QStringLiteral("inboxList"));
  // The list is the parent of the model and the delegate, so both go when the list goes.
  _model = new InboxListModel(_list);
  _list->setModel(_model);
  _list->setItemDelegate(new InboxRowDelegate(t, _list));
  connect(_list, &InboxListView::opened, this, [this](int row) { spawn(openRow(row), QStringLiteral("open mail")); });
  connect(_list, &InboxListView::menuAsked, this, [this](int row, std::optional<QPoint> at) {
    spawn(menuForRow(row, at), QStringLiteral("mail menu"));
  });
  // The list is added first and the empty hint second: refresh picks them by index, 0 and 1.
  _body->addWidget(_list);
  auto* emptyBox = new QWidget(_body);
  // The hint must not hold the page wider than a narrow window.
  emptyBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* emptyColumn = new QVBoxLayout(emptyBox);
  _empty = new EmptyHint(t, QStringLiteral("inbox"), QStringLiteral("No messages yet"),
                         QStringLiteral("Press Check to look for mail."), emptyBox);
  _empty->setObjectName(QStringLiteral("inboxEmpty"));
  emptyColumn->addWidget(_empty, 0, Qt::AlignHCenter | Qt::AlignTop);
  emptyColumn->addStretch(1);
  _body->addWidget(emptyBox);
  column->addWidget(_body, 1);
  _pages->addWidget(_inbox);
  // Runs only now because it needs widgets from both pages: the header's box and find button, and
  // the invitation's box and text.
  applyWidth();

  // The mail service may be null. There is nothing to watch then, and refresh shows the invitation
  // because it counts no accounts.
  if (EmailService* email = _context.view.services.email) watch(email, &EmailService::changed);
  // Of the state's changes only those flagged as settings matter here: the 24-hour clock and the
  // read-aloud switch are both part of the snapshot.
  watch(_context.view.state, &AppState::changed, [](Collections c) { return c.testFlag(Collection::settings); });
  // Day labels ("Today", "Yesterday") move on at midnight.
  watch(_context.view.state, &AppState::minuteTicked);
}

InboxPage::~InboxPage() = default;

QString InboxPage::findThingsPrompt() {
  return QStringLiteral(
      "Look through my recent emails and find anything I need to act on: follow-ups I owe people, warranties or "
      "receipts worth tracking, bills, renewals and appointments. Suggest each one as an item I can add.");
}

// Builds the page shown while there is no account. The stretches of 1 above and 2 below place the
// box a third of the way down the free height. The box gets its width, and the text its height,
// later in applyWidth.
QWidget* InboxPage::makeInvitation() {
  const Theme& t = *_context.view.theme;
  auto* page = new QWidget(_pages);
  page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* outer = new QVBoxLayout(page);
  outer->addStretch(1);
  auto* box = new QWidget(page);
  box->setObjectName(QStringLiteral("inboxInvitation"));
  _invitationBox = box;
  auto* column = new QVBoxLayout(box);
  column->setSpacing(14);
  auto* icon = new QLabel(box);
  icon->setPixmap(materialIcon(QStringLiteral("mail_outline"), qcolor(t.colors.primary), 64).pixmap(64, 64));
  column->addWidget(icon, 0, Qt::AlignHCenter);
  auto* title = new QLabel(QStringLiteral("Connect your email"), box);
  title->setFont(themeFont(t, t.text.headlineSmall));
  column->addWidget(title, 0, Qt::AlignHCenter);
  auto* text = new QLabel(
      QStringLiteral("Mirel Pindle can tell you about new mail, read it out, and turn emails into follow-ups and "
                     "reminders. Nothing is moved, deleted or sent, and an email is only marked as read when you "
                     "choose to."),
      box);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignHCenter);
  _invitationText = text;
  text->setFont(themeFont(t, t.text.bodyMedium));
  text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  column->addWidget(text);
  auto* add = new QPushButton(QStringLiteral("Add email account"), box);
  add->setObjectName(QStringLiteral("inboxAddAccount"));
  add->setIcon(materialIcon(QStringLiteral("add"), qcolor(t.colors.onPrimary), 20));
  connect(add, &QPushButton::clicked, this, [this] {
    if (_context.openers) _context.openers->showEmailAccountDialog(window());
  });
  column->addWidget(add, 0, Qt::AlignHCenter);
  outer->addWidget(box, 0, Qt::AlignHCenter);
  outer->addStretch(2);
  return page;
}

// Builds the title row and the action row inside one `_headerBox`, so that applyWidth can fold the
// header by turning that box's direction alone. What depends on the snapshot (the unread count,
// the speaker icon and its tooltip, the state of the check button) is left for refresh to set.
QWidget* InboxPage::makeHeader() {
  const Theme& t = *_context.view.theme;
  auto* header = new QWidget(_inbox);
  // Its one-row width must not hold the window wide: below 600 it folds in two anyway.
  header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Wide: one row; narrow: the actions go under the title.
  _headerBox = new QBoxLayout(QBoxLayout::LeftToRight, header);
  _headerBox->setContentsMargins(0, 0, 0, 0);
  _headerBox->setSpacing(4);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(10);
  auto* title = new QLabel(QStringLiteral("Inbox"), header);
  title->setObjectName(QStringLiteral("inboxTitle"));
  title->setFont(themeFont(t, 26, 800));
  titleRow->addWidget(title);
  _unread = new QLabel(header);
  _unread->setObjectName(QStringLiteral("inboxUnread"));
  _unread->setFont(themeFont(t, 15, 500));
  _unread->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  titleRow->addWidget(_unread, 0, Qt::AlignBaseline);
  titleRow->addStretch(1);
  _headerBox->addLayout(titleRow, 1);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  row->addStretch(1);
  _headerBox->addLayout(row);

  _speak = inboxIconButton(t, "inboxSpeakNew", QStringLiteral("volume_up"), {}, header);
  connect(_speak, &QToolButton::clicked, this, [this] { toggleSpeakNew(); });
  row->addWidget(_speak);
  QToolButton* aloud = inboxIconButton(t, "inboxReadAloud", QStringLiteral("record_voice_over"),
                                       QStringLiteral("Read new mail aloud"), header);
  connect(aloud, &QToolButton::clicked, this, [this] {
    // The service is looked up at the click, and without one the button does nothing.
    if (EmailService* email = _context.view.services.email)
      spawn(readEmailsAloud(*email, _context.view.state->ports.speaker), QStringLiteral("read mail aloud"));
  });
  row->addWidget(aloud);
  _find = new QPushButton(QStringLiteral("Find things to do"), header);
  _find->setObjectName(QStringLiteral("inboxFindThings"));
  _find->setProperty("kind", QStringLiteral("text"));
  _find->setIcon(materialIcon(QStringLiteral("auto_awesome"), qcolor(t.colors.primary), 18));
  connect(_find, &QPushButton::clicked, this, [this] {
    if (_context.ask) _context.ask(findThingsPrompt());
  });
  row->addWidget(_find);
  QToolButton* accounts =
      inboxIconButton(t, "inboxAccounts", QStringLiteral("manage_accounts"), QStringLiteral("Accounts"), header);
  connect(accounts, &QToolButton::clicked, this, [this] {
    if (_context.openers) _context.openers->showEmailAccountDialog(window());
  });
  row->addWidget(accounts);

  // The check button draws its icon and text itself, so a spinner can take the icon's place.
  _check = new QPushButton(header);
  _check->setObjectName(QStringLiteral("inboxCheck"));
  _check->setProperty("kind", QStringLiteral("tonal"));
  auto* inside = new QHBoxLayout(_check);
  inside->setContentsMargins(12, 0, 14, 0);
  inside->setSpacing(6);
  inside->addStretch(1);
  _checkIcon = new QLabel(_check);
  _checkIcon->setPixmap(materialIcon(QStringLiteral("refresh"), qcolor(t.colors.text), 18).pixmap(18, 18));
  _checkSpinner = new Spinner(t.colors.muted, 16, _check);
  // Starts with the longer of the button's two words, because the width is measured from it below.
  _checkText = new QLabel(QStringLiteral("Checking"), _check);
  _checkText->setFont(themeFont(t, t.text.labelLarge));
  for (QWidget* w : std::initializer_list<QWidget*>{_checkIcon, _checkSpinner, _checkText}) {
    // Lets the mouse through to the button beneath, so that hover and clicks work over the icon,
    // spinner and text too.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(w);
  }
  inside->addStretch(1);
  // Measured while icon, spinner and "Checking" all count in the layout, so the button has room
  // for either state and does not change width when a check starts or ends. Hiding the spinner or
  // setting "Check" before this line would make the minimum too small.
  _check->setMinimumSize(inside->sizeHint().width(), 36);
  _checkText->setText(QStringLiteral("Check"));
  // The button has no text of its own, as the word is in a child label, so a screen reader needs
  // the name set here. Refresh keeps it equal to the label.
  _check->setAccessibleName(QStringLiteral("Check"));
  _checkSpinner->hide();
  connect(_check, &QPushButton::clicked, this, [this] { check(); });
  row->addWidget(_check);
  return header;
}

// Takes a new snapshot and brings every part of the page in line with it. It is safe to repeat:
// the widgets are only updated, apart from the error lines, which are rebuilt when their texts
// differ.
void InboxPage::refresh() {
  EmailService* email = _context.view.services.email;
  AppState& state = *_context.view.state;
  const QList<EmailAccount> none;
  const QList<EmailItemPtr> nothing;
  // A null mail service reads as no accounts, no messages and no check running, which gives the
  // invitation.
  _snapshot = inboxSnapshot(email ? email->accounts() : none, email ? email->messages() : nothing,
                            email && email->checking(), state.settings());
  _pages->setCurrentWidget(_snapshot.invitation ? _invitation : _inbox);
  if (_snapshot.invitation) {
    // Drops the old rows while the list is out of sight, so openRow and menuForRow find no mail.
    // The header keeps its last texts until an account exists again.
    _model->setRows({});
    return;
  }
  const Theme& t = *_context.view.theme;
  _unread->setText(_snapshot.unread);
  _speak->setIcon(materialIcon(_snapshot.speakNew ? QStringLiteral("volume_up") : QStringLiteral("volume_off"),
                               qcolor(t.colors.muted), 22));
  _speak->setToolTip(_snapshot.speakNew ? QStringLiteral("New emails are read aloud (tap to stop)")
                                        : QStringLiteral("New emails are not read aloud (tap to read them)"));
  _check->setEnabled(!_snapshot.checking);
  _checkText->setText(_snapshot.checking ? QStringLiteral("Checking") : QStringLiteral("Check"));
  _check->setAccessibleName(_checkText->text());
  _checkIcon->setVisible(!_snapshot.checking);
  _checkSpinner->setVisible(_snapshot.checking);
  refreshErrors();

  _body->setCurrentIndex(_snapshot.empty ? 1 : 0);
  // A check that brings new mail keeps the mail the user was looking at where it was.
  QString anchorKey;
  int anchorOffset = 0;
  // The row under a point just inside the top left corner is the anchor. Its key and its offset
  // must be read before setRows, since a reset makes this index invalid. An empty list gives no
  // valid index and so no anchor.
  const QModelIndex top = _list->indexAt(QPoint(4, 4));
  if (top.isValid()) {
    anchorKey = _model->row(top.row()).key;
    anchorOffset = _list->visualRect(top).top();
  }
  const int scroll = _list->verticalScrollBar()->value();
  // setRows stands first in the test so that it runs even without an anchor; with the two sides
  // swapped, an empty key would leave the old rows in place. False means the rows changed in place
  // and the scroll needs no repair.
  if (_model->setRows(_snapshot.rows) && !anchorKey.isEmpty()) {
    const int at = _model->indexOf(anchorKey);
    if (at < 0) {
      // The anchor row is gone, so the old scroll value is the best guess left. The scroll bar
      // limits it to its new range if the list became shorter.
      _list->verticalScrollBar()->setValue(scroll);
    } else {
      _list->scrollTo(_model->index(at), QAbstractItemView::PositionAtTop);
      // scrollTo puts the row's top at 0, and this moves it back to its old offset. With pixel
      // scrolling, a row that stood at -10 and now sits at 0 for the value 300 gets 300 - (-10) =
      // 310, which puts it at -10 again. Near the end of the list the scroll bar's maximum can
      // stop it earlier.
      _list->verticalScrollBar()->setValue(_list->verticalScrollBar()->value() - anchorOffset);
    }
  }
}

// Rebuilds the error lines only when their texts differ from those shown, so a refresh for another
// reason leaves the widgets alone.
void InboxPage::refreshErrors() {
  if (_snapshot.errors == _shownErrors) return;
  _shownErrors = _snapshot.errors;
  // takeAt gives null once the layout is empty, which ends the loop. A layout item does not own
  // its widget, so both are deleted; the icon and text go with the row widget, their parent.
  while (QLayoutItem* item = _errors->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const Theme& t = *_context.view.theme;
  for (const QString& line : _snapshot.errors) {
    auto* row = new QWidget(_inbox);
    row->setObjectName(QStringLiteral("inboxError"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(4, 0, 0, 0);
    h->setSpacing(8);
    auto* icon = new QLabel(row);
    icon->setPixmap(materialIcon(QStringLiteral("error_outline"), qcolor(kInboxRed), 18).pixmap(18, 18));
    h->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(row);
    // Without this the label would guess the format from the content and could take an error text
    // with tags in it for markup.
    text->setTextFormat(Qt::PlainText);
    text->setText(line);
    text->setWordWrap(true);
    text->setFont(themeFont(t, 13, 500));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kInboxRed)));
    h->addWidget(text, 1);
    _errors->addWidget(row);
  }
}

EmailActionContext InboxPage::actionContext() {
  return EmailActionContext{.view = _context.view, .over = this, .ask = _context.ask};
}

// Day labels carry no mail and end here, as does a number outside the rows. The range test must
// come first, because the model's row() does not check its index.
QCoro::Task<> InboxPage::openRow(int row) {
  if (row < 0 || row >= _model->rowCount() || !_model->row(row).mail) co_return;
  auto opening = openEmail(actionContext(), _model->row(row).mail);
  co_await std::move(opening);
}

// Has the same guards as openRow. `at` is handed on as it came, with no value for a
// press-and-hold.
QCoro::Task<> InboxPage::menuForRow(int row, std::optional<QPoint> at) {
  if (row < 0 || row >= _model->rowCount() || !_model->row(row).mail) co_return;
  auto showing = showEmailMenu(actionContext(), _model->row(row).mail, at);
  co_await std::move(showing);
}

void InboxPage::toggleSpeakNew() {
  // Only the setting is changed here; the button's icon and tooltip follow from refresh, which the
  // constructor ties to settings changes.
  AppState& state = *_context.view.state;
  const bool on = !state.settings().emailSpeakNew;
  state.updateSettings([on](Settings& s) { s.emailSpeakNew = on; });
  const QString text = on ? QStringLiteral("New emails will be read aloud.")
                          : QStringLiteral("New emails won't be read aloud. They still show here and pop up.");
  // A newer snack bar replaces the one showing.
  auto telling = _context.view.presenter->snackbar(this, SnackRequest{.text = text});
  // The small coroutine awaits the snack bar and drops its bool, giving the plain task that is
  // spawned. The task goes in as a parameter because parameters are kept in the coroutine's own
  // frame, while a capture would be lost with the temporary lambda.
  spawn([](QCoro::Task<bool> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(telling)),
        QStringLiteral("speak new mail"));
}

void InboxPage::check() {
  EmailService* email = _context.view.services.email;
  // The button is disabled during a check, but this method is public, so it also refuses a second
  // check itself.
  if (!email || email->checking()) return;
  spawn([](EmailService* e) -> QCoro::Task<> { co_await e->checkAll(); }(email), QStringLiteral("mail check"));
}

void InboxPage::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  applyWidth();
}

// Fits both pages to the present width, whichever is showing. It runs at the end of the
// constructor and after each resize.
void InboxPage::applyWidth() {
  const bool narrow = Sizes::phone(this);
  const int side = narrow ? 12 : 24;
  // The bottom margin is 0, so the list runs down to the page's edge.
  _inbox->layout()->setContentsMargins(side, 16, side, 0);
  // Narrow: the assistant button keeps its icon and says the rest in its tooltip.
  _find->setText(narrow ? QString() : QStringLiteral("Find things to do"));
  _find->setToolTip(narrow ? QStringLiteral("Find things to do") : QString());
  _headerBox->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  // A fixed width, so the wrapped text is measured at the width it shows in.
  const int boxWidth = std::max(200, std::min(kInvitationWidth, width() - 32));
  // The width leaves 16 free on each side, within 200 and 460: a page 1000 wide gives 460, one 400
  // wide gives 368, and one 220 wide gives 200 rather than 188.
  _invitationBox->setFixedWidth(boxWidth);
  const QMargins m = _invitationBox->layout()->contentsMargins();
  // A wrapped label's height depends on its width, so the height is asked for the box's width less
  // its side margins and then held as the minimum, to keep the last lines from being cut off.
  _invitationText->setMinimumHeight(_invitationText->heightForWidth(boxWidth - m.left() - m.right()));
}

}  // namespace mp
