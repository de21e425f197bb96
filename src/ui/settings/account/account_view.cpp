/*
 * Builds the account section as one card holding two pages, signed in and signed out, and switches
 * between them. The constructor makes both pages once; refresh() then turns the sync service's
 * state into an AccountSnapshot and fills the page that applies. The buttons call service
 * operations and don't touch the card themselves: the result comes back through the service's
 * changed signal. The devices dialog and the account deletion both span waits, so they must cope
 * with the view being destroyed in the meantime.
 */
#include "ui/settings/account/account_view.h"

#include "core/async/spawn.h"
#include "core/state/app_state.h"
#include "core/sync/sync_service.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/kind_button.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/nav_row.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/spinner.h"
#include "ui/kit/titled_dialog.h"
#include "ui/settings/account/account_snapshot.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr int kAvatar = 40;

const QString kWhatSyncs = QStringLiteral(
    "What syncs: reminders, to-dos, notes, your own events, lists, alert profiles, linked calendars, settings and "
    "history. Stays on each device: passwords, AI keys, email accounts, phone pairing, and window, display and PC-only "
    "settings.");

// The pixmap and the label share one size, so the icon fills the label and the layout can't
// stretch it.
QLabel* iconLabel(const QString& icon, Argb color, int size, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setPixmap(materialIcon(icon, qcolor(color), size).pixmap(size, size));
  l->setFixedSize(size, size);
  return l;
}

}  // namespace

// Without a sync service the section is the title and a hint: the early return leaves _card and
// the page widgets null and sets up no watch, which is why refresh() checks the service before it
// touches them.
AccountView::AccountView(const ViewContext& context, QWidget* parent) : ReactiveView(parent), _context(context) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(new SettingsTitle(t, QStringLiteral("Account & sync"), this));
  SyncService* sync = context.services.sync;
  if (!sync) {
    column->addWidget(new SettingsHint(t, QStringLiteral("Sync is not available here."), this));
    return;
  }
  _card = new SettingsGroup(t, this);
  _card->setObjectName(QStringLiteral("accountCard"));
  // Both pages are made with _card as parent, so the card must exist first. They stay in it for
  // good; refresh() shows one and hides the other.
  _in = makeSignedIn();
  _out = makeSignedOut();
  _card->add(_in);
  _card->add(_out);
  column->addWidget(_card);
  column->addWidget(new SettingsHint(t, kWhatSyncs, this));
  watch(sync, &SyncService::changed);
  // "Synced 5 min ago" moves on with the clock.
  watch(context.state, &AppState::minuteTicked);
}

// Creates the signed-in page with its labels empty; refresh() fills _avatar, _name, _line and
// _cloud. The buttons and the delete row are fixed.
QWidget* AccountView::makeSignedIn() {
  const Theme& t = *_context.theme;
  SyncService* sync = _context.services.sync;
  auto* box = new QWidget(_card);
  box->setObjectName(QStringLiteral("signedIn"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 8, 0, 4);
  column->setSpacing(10);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(12);
  _avatar = new QLabel(box);
  _avatar->setObjectName(QStringLiteral("avatar"));
  _avatar->setFixedSize(kAvatar, kAvatar);
  _avatar->setAlignment(Qt::AlignCenter);
  _avatar->setFont(themeFont(t, 17, 700));
  // The first arg() call fills %1 and %2 together and the second fills %3. Half of the 40 pixel
  // side, 20, as the radius makes the square a circle.
  _avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: %3px;")
                             .arg(cssColor(t.colors.primaryContainer), cssColor(t.colors.onPrimaryContainer))
                             .arg(kAvatar / 2));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  _name = new QLabel(box);
  _name->setObjectName(QStringLiteral("accountName"));
  _name->setFont(themeFont(t, 15.5, 600));
  _line = makeMutedLabel(t, t.text.bodySmall.size, box);
  _line->setObjectName(QStringLiteral("accountLine"));
  texts->addWidget(_name);
  texts->addWidget(_line);
  _spinner = new Spinner(t.colors.primary, 20, box);
  _cloud = new QLabel(box);
  _cloud->setObjectName(QStringLiteral("cloud"));
  row->addWidget(_avatar);
  row->addLayout(texts, 1);
  row->addWidget(_spinner);
  row->addWidget(_cloud);
  column->addLayout(row);

  auto* buttons = new QWidget(box);
  auto* flow = new FlowLayout(buttons, 8, 8);
  flow->setContentsMargins(16, 0, 16, 0);
  QPushButton* syncNow = makeKindButton(t, QStringLiteral("syncNow"), QStringLiteral("Sync now"),
      QStringLiteral("tonal"), QStringLiteral("sync"), buttons);
  QPushButton* devices = makeKindButton(t, QStringLiteral("devices"), QStringLiteral("Devices"),
      QStringLiteral("outlined"), QStringLiteral("devices"), buttons);
  QPushButton* signOut = makeKindButton(t, QStringLiteral("signOut"), QStringLiteral("Sign out"),
      QStringLiteral("outlined"), QStringLiteral("logout"), buttons);
  flow->addWidget(syncNow);
  flow->addWidget(devices);
  flow->addWidget(signOut);
  column->addWidget(buttons);
  // The click handlers capture the service pointer, and `this` as the context object drops the
  // connections when the view goes. The service has to live as long as the view.
  connect(syncNow, &QPushButton::clicked, this, [sync] { spawn(sync->syncNow(), QStringLiteral("sync now")); });
  connect(devices, &QPushButton::clicked, this, [this] { openDevices(); });
  connect(signOut, &QPushButton::clicked, this, [sync] { spawn(sync->signOut(), QStringLiteral("sign out")); });

  auto* divider = new QFrame(box);
  divider->setProperty("divider", true);
  column->addWidget(divider);
  // The row runs deleteAccount(), which asks first, so a stray click deletes nothing.
  auto* remove = new NavRow(t, QStringLiteral("delete_forever"), QStringLiteral("Delete my account"),
                            QStringLiteral("Removes your account and everything synced to it. This device keeps its "
                                           "own copy."),
                            kAccountRed, [this] { deleteAccount(); }, false, true, box);
  remove->setObjectName(QStringLiteral("deleteAccount"));
  column->addWidget(remove);
  return box;
}

// Creates the signed-out page. The waiting box and the sign-in button take turns: while the
// browser sign-in runs, the button is hidden, so a second sign-in can't be started from here.
QWidget* AccountView::makeSignedOut() {
  const Theme& t = *_context.theme;
  SyncService* sync = _context.services.sync;
  auto* box = new QWidget(_card);
  box->setObjectName(QStringLiteral("signedOut"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(iconLabel(QStringLiteral("cloud_sync"), t.colors.primary, 24, box), 0, Qt::AlignTop);
  auto* pitch = new QLabel(QStringLiteral("Sign in to have the same Mirel Pindle on every device"), box);
  pitch->setFont(themeFont(t, 15, 700));
  pitch->setWordWrap(true);
  head->addWidget(pitch, 1);
  column->addLayout(head);
  QLabel* about = makeMutedLabel(t, t.text.bodyMedium.size, box);
  about->setText(QStringLiteral(
      "Your reminders, to-dos, notes, events, lists, alert profiles, linked calendars, settings and history sync "
      "between your PC and phone, wherever you are. Sign in on each device with the same account."));
  column->addWidget(about);

  _waiting = new QWidget(box);
  _waiting->setObjectName(QStringLiteral("waiting"));
  auto* waiting = new QVBoxLayout(_waiting);
  waiting->setContentsMargins(0, 0, 0, 0);
  auto* progress = new QProgressBar(_waiting);
  // A range of 0 to 0 makes Qt show a busy bar with no percentage, since nothing tells how far the
  // browser step has got.
  progress->setRange(0, 0);
  progress->setTextVisible(false);
  waiting->addWidget(progress);
  auto* line = new QHBoxLayout;
  QLabel* finish = makeMutedLabel(t, t.text.bodyMedium.size, _waiting);
  finish->setText(QStringLiteral("Finish signing in in your browser, then come back here."));
  auto* cancel = makeKindButton(t, QStringLiteral("cancelSignIn"), QStringLiteral("Cancel"), QStringLiteral("text"), {},
      _waiting);
  line->addWidget(finish, 1);
  line->addWidget(cancel);
  waiting->addLayout(line);
  column->addWidget(_waiting);
  // Cancelling is a plain call with no task to spawn; the waiting box goes away once the service's
  // status is no longer signingIn and refresh() runs.
  connect(cancel, &QPushButton::clicked, this, [sync] { sync->cancelSignIn(); });

  _signIn = makeKindButton(t, QStringLiteral("signIn"), QStringLiteral("Sign in"), {}, QStringLiteral("login"), box);
  column->addWidget(_signIn, 0, Qt::AlignLeft);
  connect(_signIn, &QPushButton::clicked, this, [sync] { spawn(sync->signIn(), QStringLiteral("sign in")); });

  _error = new QLabel(box);
  _error->setObjectName(QStringLiteral("signInError"));
  _error->setWordWrap(true);
  _error->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kAccountRed)));
  column->addWidget(_error);
  return box;
}

// Only the page that applies is filled; the other keeps its last contents until a later refresh
// shows it and fills it in the same pass.
void AccountView::refresh() {
  SyncService* sync = _context.services.sync;
  if (!sync) return;
  const AccountSnapshot s = accountSnapshot(accountFacts(*sync));
  _in->setVisible(s.signedIn);
  _out->setVisible(!s.signedIn);
  if (s.signedIn) {
    // Names and addresses come from the account server: plain text only.
    setPlainText(_avatar, s.avatar);
    setPlainText(_name, s.title);
    setPlainText(_line, s.subtitle);
    _spinner->setVisible(s.spinner);
    _cloud->setVisible(!s.spinner);
    // While syncing, the snapshot has no status icon, so the hidden cloud keeps its last picture
    // and name.
    if (!s.spinner) {
      _cloud->setPixmap(materialIcon(s.statusIcon, qcolor(s.statusColor), 22).pixmap(22, 22));
      // The picture alone says nothing to a screen reader, so the icon's name decides the words:
      // cloud_off reads as "Sync problem", the other icon as "Synced".
      _cloud->setAccessibleName(s.statusIcon == QLatin1String("cloud_off") ? QStringLiteral("Sync problem")
                                                                            : QStringLiteral("Synced"));
    }
  } else {
    _waiting->setVisible(s.signingIn);
    _signIn->setVisible(!s.signingIn);
    setPlainText(_error, s.error);
    _error->setVisible(!s.error.isEmpty());
  }
  _card->update();
}

// The list is requested again on each call, and the dialog is built only after that, from whatever
// devices the service then holds.
void AccountView::openDevices() {
  SyncService* sync = _context.services.sync;
  if (!sync) return;
  runGuarded(
      this, sync->refreshDevices(),
      [this] {
        const Theme& t = *_context.theme;
        QVBoxLayout* column = nullptr;
        QDialog* dialog = makeTitledDialog(t, QStringLiteral("devicesDialog"), QStringLiteral("Signed-in devices"), 380,
                                           this, &column);
        const QList<DeviceRow> rows = deviceRows(_context.services.sync->devices());
        // No rows is shown as a failed load rather than as an empty list.
        if (rows.isEmpty()) {
          QLabel* empty = makeMutedLabel(t, t.text.bodyMedium.size, dialog);
          empty->setObjectName(QStringLiteral("noDevices"));
          empty->setText(QStringLiteral("The list could not be loaded right now."));
          column->addWidget(empty);
        }
        for (const DeviceRow& r : rows) {
          auto* row = new QWidget(dialog);
          row->setObjectName(QStringLiteral("device"));
          auto* line = new QHBoxLayout(row);
          line->setContentsMargins(0, 4, 0, 4);
          line->setSpacing(12);
          line->addWidget(iconLabel(QStringLiteral("devices"), t.colors.muted, 22, row));
          auto* texts = new QVBoxLayout;
          texts->setSpacing(0);
          auto* title = new QLabel(row);
          title->setObjectName(QStringLiteral("deviceName"));
          title->setFont(themeFont(t, 14.5, 600));
          setPlainText(title, r.title);
          QLabel* seen = makeMutedLabel(t, t.text.bodySmall.size, row);
          seen->setObjectName(QStringLiteral("deviceSeen"));
          setPlainText(seen, r.subtitle);
          texts->addWidget(title);
          texts->addWidget(seen);
          line->addLayout(texts, 1);
          column->addWidget(row);
        }
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* close = new QPushButton(QStringLiteral("Close"), dialog);
        close->setObjectName(QStringLiteral("close"));
        close->setDefault(true);
        buttons->addWidget(close);
        column->addLayout(buttons);
        connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
        // The coroutine takes the presenter and the dialog as parameters, not captures: parameters
        // are copied into its frame, while captures live in the lambda object, which is gone when
        // this callback returns.
        auto shown = [](Presenter* presenter, QDialog* d) -> QCoro::Task<> { co_await presenter->dialog(d); };
        spawn(shown(_context.presenter, dialog), QStringLiteral("devices dialog"));
      },
      QStringLiteral("devices"));
}

void AccountView::deleteAccount() { spawn(confirmDelete(), QStringLiteral("delete account")); }

// Runs in up to three waits: the question, the deletion, and the snack bar that shows a refusal.
// The view can be destroyed during the first two, so `self` is checked after each before `this` is
// used again.
QCoro::Task<> AccountView::confirmDelete() {
  QPointer<AccountView> self(this);
  // Copied into the coroutine's frame before the first wait, so the later steps need not read
  // _context from a view that may be gone.
  Presenter* presenter = _context.presenter;
  SyncService* sync = _context.services.sync;
  ConfirmRequest request{
      .title = QStringLiteral("Delete your Mirel Pindle account?"),
      .message = QStringLiteral("Everything synced to your account is deleted from the sync service and every device "
                                "stops syncing. This cannot be undone. Your things stay on this device."),
      .confirmLabel = QStringLiteral("Delete account"),
      .cancelLabel = QStringLiteral("Cancel"),
      .destructive = true};
  // The tasks are made in statements of their own (GCC 12 and temporaries in co_await).
  auto asked = presenter->confirm(this, std::move(request));
  const bool go = co_await std::move(asked);
  // Stops on Cancel, and also when the view has gone, even if the answer was yes.
  if (!go || !self) co_return;
  auto deleting = sync->deleteAccount();
  const std::optional<QString> error = co_await std::move(deleting);
  // An empty optional means success and shows nothing here. With an error but no view there is no
  // parent for the snack bar, so the error is dropped.
  if (!error || !self) co_return;
  auto told = presenter->snackbar(this, SnackRequest{.text = *error});
  co_await std::move(told);
}

}  // namespace mp
