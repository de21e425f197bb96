/*
 * Builds the email settings section and keeps its widgets in step with the mail service and the
 * settings. The constructor creates and connects the widgets; refresh then fills them from the
 * service's accounts and the app state's settings. Changes go out by two routes: accounts and the
 * interval to the service, the switches and the open-with choice through the write callback.
 * Without a mail service the account widgets are not made, so code using them tests the service
 * pointer first.
 */
#include "ui/settings/email/email_settings_view.h"

#include "core/async/spawn.h"
#include "core/email/email_service.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/watch_state.h"
#include "ui/openers/openers.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_row.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/settings/email/email_account_row.h"
#include "ui/settings/email/email_settings_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace mp {

namespace {

struct EmailSwitchText {
  const char* key;
  const char* title;
  const char* subtitle;
};
// Each key must equal the object name given in makeSwitch, which is how refresh finds a switch's
// texts. The subtitle of emailSpeakNew is empty here because refresh builds it from the detail
// level.
constexpr EmailSwitchText kEmailSwitches[] = {
    {"emailAlerts", "Gentle alert when new mail arrives", ""},
    {"emailSpeakNew", "Read new mail aloud as it arrives", ""},
    {"narrationEmails", "Mention unread mail in read-outs", ""},
    {"aiIncludeEmail", "Let the assistant see recent email",
     "Senders, subjects and the text of messages you ask about, sent only to your chosen AI."},
};

void setEmailComboIndex(QComboBox* combo, int index) {
  // Leaves the combo alone while its list is open, so a refresh cannot move the selection while
  // the user is choosing. The combos act on activated, which Qt sends only for a user's choice, so
  // setting the index here does not write the value back; the blocker keeps the index change
  // signals quiet too.
  if (combo->view()->isVisible() || combo->currentIndex() == index) return;
  const QSignalBlocker block(combo);
  combo->setCurrentIndex(index);
}

}  // namespace

EmailSettingsView::EmailSettingsView(const PageContext& context, SettingsWrite write, QWidget* parent)
    : ReactiveView(parent), _context(context), _write(std::move(write)) {
  const Theme& t = *context.view.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(new SettingsTitle(t, QStringLiteral("Email"), this));
  QLabel* about = makeMutedLabel(t, t.text.bodyMedium.size, this);
  about->setObjectName(QStringLiteral("emailAbout"));
  // Read-only but for the seen flag, which the mail pages set when asked.
  about->setText(QStringLiteral("Mirel Pindle reads your inbox (it never moves, deletes or sends anything, and marks "
                                "mail read only when you ask) so it can tell you about new mail and help turn emails "
                                "into follow-ups and reminders."));
  column->addWidget(about);

  EmailService* email = context.view.services.email;
  if (email) {
    auto* accounts = new SettingsGroup(t, this);
    accounts->setObjectName(QStringLiteral("accountsGroup"));
    auto* list = new QWidget(accounts);
    list->setObjectName(QStringLiteral("accounts"));
    _accountsColumn = new QVBoxLayout(list);
    _accountsColumn->setContentsMargins(0, 0, 0, 0);
    _accountsColumn->setSpacing(0);
    _accounts = std::make_unique<KeyedChildren>(_accountsColumn);
    accounts->add(list);

    auto* buttons = new QWidget(accounts);
    buttons->setObjectName(QStringLiteral("accountButtons"));
    auto* line = new QHBoxLayout(buttons);
    line->setContentsMargins(16, 8, 16, 8);
    line->setSpacing(8);
    auto* add = new QPushButton(QStringLiteral("Add email account"), buttons);
    add->setObjectName(QStringLiteral("addAccount"));
    add->setIcon(materialIcon(QStringLiteral("add"), qcolor(t.colors.onPrimary), 18));
    connect(add, &QPushButton::clicked, this, [this] {
      if (_context.openers) _context.openers->showEmailAccountDialog(window());
    });
    line->addWidget(add);
    _check = new QPushButton(checkNowText(false), buttons);
    _check->setObjectName(QStringLiteral("checkNow"));
    _check->setProperty("kind", QStringLiteral("outlined"));
    _check->setIcon(materialIcon(QStringLiteral("refresh"), qcolor(t.colors.primary), 18));
    connect(_check, &QPushButton::clicked, this, [this] {
      if (EmailService* service = _context.view.services.email) {
        // The lambda captures nothing and takes the service as an argument: a coroutine copies its
        // parameters into its frame, whereas captures would go with the temporary lambda at the
        // end of this statement.
        spawn([](EmailService* s) -> QCoro::Task<> { co_await s->checkAll(); }(service), QStringLiteral("mail check"));
        markDirty();
      }
    });
    line->addWidget(_check);
    line->addStretch(1);
    accounts->add(buttons);

    auto* intervalRow = new SettingsRow(t, QStringLiteral("Check for new mail"), {}, accounts);
    intervalRow->setObjectName(QStringLiteral("emailEveryRow"));
    _interval = new QComboBox;
    _interval->setObjectName(QStringLiteral("emailEvery"));
    for (const EmailIntervalChoice& c : emailIntervalChoices()) _interval->addItem(c.label, c.minutes);
    connect(_interval, &QComboBox::activated, this, [this](int index) {
      // The item's data holds the minutes, so the choice does not depend on the entry's position.
      // A negative index, meaning no entry, gives the service's default.
      const int minutes = index >= 0 ? _interval->itemData(index).toInt() : EmailService::kDefaultEvery;
      if (EmailService* service = _context.view.services.email) service->setInterval(minutes);
    });
    intervalRow->setTrailing(_interval);
    accounts->add(intervalRow);
    column->addWidget(accounts);
    watch(email, &EmailService::changed);
  } else {
    column->addWidget(new SettingsHint(t, QStringLiteral("Mail is not available here."), this));
  }

  column->addSpacing(4);
  auto* options = new SettingsGroup(t, this);
  options->setObjectName(QStringLiteral("emailSettingsGroup"));
  options->add(makeSwitch(QStringLiteral("emailAlerts"), &Settings::emailAlerts));
  options->add(makeSwitch(QStringLiteral("emailSpeakNew"), &Settings::emailSpeakNew));
  options->add(makeSwitch(QStringLiteral("narrationEmails"), &Settings::narrationEmails));
  auto* openRow = new SettingsRow(t, QStringLiteral("When I click an email"), {}, options);
  openRow->setObjectName(QStringLiteral("emailOpenWithRow"));
  _openWith = new QComboBox;
  _openWith->setObjectName(QStringLiteral("emailOpenWith"));
  // The order matters: refresh selects index 0 for web and 1 for pindle. The item data carries the
  // setting's text, which is turned back into the enum on a choice, with web when it cannot be
  // read.
  _openWith->addItem(QStringLiteral("Open it in Gmail / Outlook…"), settingText(EmailOpenWith::web));
  _openWith->addItem(QStringLiteral("Open it in Mirel Pindle"), settingText(EmailOpenWith::pindle));
  connect(_openWith, &QComboBox::activated, this, [this](int index) {
    const EmailOpenWith with =
        settingFromText<EmailOpenWith>(_openWith->itemData(index).toString()).value_or(EmailOpenWith::web);
    _write([with](Settings& s) { s.emailOpenWith = with; });
  });
  openRow->setTrailing(_openWith);
  options->add(openRow);
  options->add(makeSwitch(QStringLiteral("aiIncludeEmail"), &Settings::aiIncludeEmail));
  column->addWidget(options);
  column->addWidget(new SettingsHint(t,
                                     QStringLiteral("Text messages and chat apps (SMS, WhatsApp, Messenger): on your "
                                                    "Android phone, tick them under Settings → Phone notifications "
                                                    "and they show on the PC widget too."),
                                     this));
  column->addStretch(1);
  watchAppState(this, *context.view.state);
}

// The switch is made without a title or value; refresh fills in both. The member pointer lets one
// function serve several bool settings: the callback writes through it, and refresh reads through
// the copy kept in _switches.
SettingsSwitch* EmailSettingsView::makeSwitch(const QString& key, bool Settings::*field) {
  auto* sw = new SettingsSwitch(*_context.view.theme, [this, field](bool on) {
    _write([field, on](Settings& s) { s.*field = on; });
  });
  sw->setObjectName(key);
  _switches.append({sw, field});
  return sw;
}

// Works on a copy fetched from the service by id, so the other fields are those held now and not
// those from when the row was made. An id the service no longer knows does nothing.
void EmailSettingsView::setEnabled(const QString& id, bool on) {
  EmailService* service = _context.view.services.email;
  if (!service) return;
  std::optional<EmailAccount> account = service->account(id);
  if (!account) return;
  account->enabled = on;
  // No password: the stored app password stays.
  spawn(service->upsert(*account), QStringLiteral("mail account switch"));
}

// Takes the account by value because a coroutine keeps its parameters across suspensions, while a
// reference could be left dangling. The view may be destroyed while the question or the removal is
// pending, so self is tested after each of those waits before the view is used again. A refusal
// ends it with nothing changed.
QCoro::Task<> EmailSettingsView::removeAccount(EmailAccount account) {
  EmailService* service = _context.view.services.email;
  if (!service) co_return;
  QPointer<EmailSettingsView> self(this);
  Presenter* presenter = _context.view.presenter;
  ConfirmRequest question{.title = removeAccountTitle(account),
                          .message = removeAccountMessage(),
                          .confirmLabel = QStringLiteral("Remove"),
                          .destructive = true};
  auto asking = presenter->confirm(this, std::move(question));
  const bool remove = co_await std::move(asking);
  if (!self || !remove) co_return;
  // The message is kept until after the handler because C++ does not allow co_await inside a catch
  // block. On success it stays empty and nothing is shown.
  std::optional<QString> failure;
  try {
    auto removing = service->remove(std::move(account));
    co_await std::move(removing);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!self || !failure) co_return;
  SnackRequest snack{.text = *failure};
  auto telling = presenter->snackbar(this, std::move(snack));
  co_await std::move(telling);
}

void EmailSettingsView::refresh() {
  const Settings& s = _context.view.state->settings();
  if (EmailService* email = _context.view.services.email) {
    const Theme& t = *_context.view.theme;
    _accounts->begin();
    for (const EmailAccount& account : email->accounts()) {
      // The row's callbacks hold this id and look the account up when used, since a row can be
      // older than the account's current data. The id is also the row's key.
      const QString id = account.id;
      auto* row = _accounts->keep<EmailAccountRow>(id, [this, &t, id] {
        return new EmailAccountRow(
            t, [this, id](bool on) { setEnabled(id, on); },
            [this, id] {
              // The account may have gone since the row was drawn; then no question is asked.
              if (const auto a = _context.view.services.email->account(id))
                spawn(removeAccount(*a), QStringLiteral("mail account removal"));
            });
      });
      row->setLine(emailAccountLine(account));
    }
    _accounts->end();
    // The button shows only with at least one account and is off while a check runs, which keeps a
    // second one from being started here.
    _check->setVisible(!email->accounts().isEmpty());
    _check->setText(checkNowText(email->checking()));
    _check->setEnabled(!email->checking());
    setEmailComboIndex(_interval, shownEmailIntervalIndex(email->every()));
  }
  for (const auto& [sw, field] : _switches) {
    const QString key = sw->objectName();
    for (const EmailSwitchText& text : kEmailSwitches) {
      if (key != QLatin1String(text.key)) continue;
      const QString subtitle =
          key == QLatin1String("emailSpeakNew") ? emailSpeakSubtitle(s.readOutDetail) : QString::fromUtf8(text.subtitle);
      sw->setValues(QString::fromUtf8(text.title), s.*field, subtitle);
    }
  }
  setEmailComboIndex(_openWith, s.emailOpenWith == EmailOpenWith::pindle ? 1 : 0);
}

}  // namespace mp
