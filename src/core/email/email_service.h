#pragma once

#include <QObject>
#include "core/email/email_account.h"
#include "core/email/email_item.h"
#include "core/email/imap/imap_client.h"
#include "core/json/json.h"
#include "core/store/secrets.h"
#include "core/store/store.h"
#include "core/time/scheduler.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace mp {

// The user's IMAP mail accounts and the list of recent messages from their
// inboxes: persistence under the store key "email", passwords in the secrets,
// the check timers, hidden messages and read flags. Each network operation
// opens one short IMAP session of its own. Listeners hear of every change.
class EmailService : public QObject {
  Q_OBJECT

 public:
  static inline const QString kStoreKey = QStringLiteral("email");
  static constexpr int kDefaultEvery = 30;
  static constexpr qsizetype kStoredMessages = 300;
  static constexpr qsizetype kStoredHidden = 2000;
  static constexpr Duration kFirstCheck = seconds(45);
  static constexpr int kFetchBack = 40;  // a check lists sequence numbers n - 40 to n

  using OnNew = std::function<void(const QList<EmailItemPtr>&)>;

  // `imap` holds the time-outs and the extra trusted authorities of every session.
  EmailService(std::shared_ptr<Store> store, std::shared_ptr<Secrets> secrets, ImapClient::Options imap = {});
  ~EmailService();
  EmailService(const EmailService&) = delete;
  EmailService& operator=(const EmailService&) = delete;

  const QList<EmailAccount>& accounts() const { return _accounts; }
  const QList<EmailItemPtr>& messages() const { return _messages; }
  int every() const { return _every; }
  const QStringList& hidden() const { return _hidden; }
  bool checking() const { return _checking; }
  OnNew onNew;

  // Reads the stored document; does not notify.
  QCoro::Task<> load();
  // (Re)arms the timers: a check 45 s from now and one every `every` minutes (5 to 720).
  void start();
  void setInterval(int minutes);
  // Replaces the account with its id or appends it; a non-empty password is stored.
  // Throws when the password could not be written.
  QCoro::Task<> upsert(EmailAccount account, std::optional<QString> password = std::nullopt);
  // Removes the account, its messages and its password. Throws when the password could not be removed.
  QCoro::Task<> remove(EmailAccount account);
  void hide(const EmailItemPtr& item);
  void unhide(const EmailItemPtr& item);
  QList<EmailItemPtr> unread() const;
  std::optional<EmailAccount> account(const QString& id) const;
  std::optional<QString> webLink(const EmailItem& item) const;

  // Checks every enabled account; returns the new messages.
  QCoro::Task<QList<EmailItemPtr>> checkAll();
  // None on success, else the error sentence.
  QCoro::Task<std::optional<QString>> test(EmailAccount account, QString password);
  QCoro::Task<std::optional<QString>> markRead(EmailItemPtr item, bool read = true);
  QCoro::Task<std::optional<QString>> markAllRead(QList<EmailItemPtr> items);
  QCoro::Task<QString> loadText(EmailItemPtr item);

  // An open session with "INBOX" selected, and its number of messages.
  struct Session {
    std::unique_ptr<ImapClient> client;
    std::uint64_t exists = 0;
  };
  QCoro::Task<Session> _connect(EmailAccount account);

  static QString _tidy(const QString& text);
  static QString _stripHtml(const QString& html);
  // The plain sentence for a failure.
  static QString _friendly(std::exception_ptr failure);
  static QString _friendlyText(const QString& text, bool network);

 signals:
  // After every change listeners may show.
  void changed();

 private:
  void _save();
  void _sortMessages();
  EmailAccount* _account(const QString& id);
  EmailItemPtr _item(const QString& key) const;
  void _setRead(const QString& key, const EmailItemPtr& held, bool read);
  QCoro::Task<std::optional<QString>> _checkAccount(QString id, QList<EmailItemPtr>& fresh);
  static QCoro::Task<> _logout(Session& session);

  std::shared_ptr<Store> _store;
  std::shared_ptr<Secrets> _secrets;
  ImapClient::Options _imap;
  QList<EmailAccount> _accounts;
  QList<EmailItemPtr> _messages;
  int _every = kDefaultEvery;
  QStringList _hidden;  // in the order hidden
  QSet<QString> _hiddenSet;
  QSet<QString> _known;
  bool _checking = false;
  Timer _timer;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace mp
