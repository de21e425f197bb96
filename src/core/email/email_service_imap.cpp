/*
 * Talks to the mail servers: checks for new mail, changes read flags, loads a message's text and
 * tests an account. An operation opens a session, works inside a try block, turns a failure into a
 * sentence with _friendly() and then logs out. The logout stands after the handler because C++
 * forbids co_await inside a catch block. Accounts and messages can change during an await, so the
 * code works on copies and afterwards looks up the live object by id or key.
 */
#include "core/email/email_service.h"

#include "core/email/imap/imap_envelope.h"
#include "core/email/imap/imap_error.h"
#include "core/email/imap/mime_decode.h"
#include "core/time/clock.h"

#include <QRegularExpression>

#include <map>

namespace mp {

namespace {

// A plain failure raised with a sentence; its text form carries the "Exception: " prefix.
class PlainFailure : public std::runtime_error {
 public:
  explicit PlainFailure(const QString& sentence) : std::runtime_error(("Exception: " + sentence).toStdString()) {}
};

constexpr Duration kTestCommandTimeout = seconds(30);

// Builds a list item from one fetched message. The caller must have checked that message.uid is
// set, since it is dereferenced here. A missing envelope yields the placeholder sender and
// subject.
EmailItemPtr itemFrom(const EmailAccount& account, const ImapMessage& message, Time checkedAt) {
  const MailEnvelope envelope = message.envelope ? readEnvelope(*message.envelope) : MailEnvelope{};
  auto item = std::make_shared<EmailItem>();
  item->accountId = account.id;
  item->uid = static_cast<std::int64_t>(*message.uid);
  item->from = !envelope.fromName.isEmpty()      ? envelope.fromName
               : !envelope.fromAddress.isEmpty() ? envelope.fromAddress
                                                 : QStringLiteral("Unknown");
  item->fromAddress = envelope.fromAddress;
  item->subject = envelope.subject.trimmed();
  if (item->subject.isEmpty()) item->subject = QStringLiteral("(no subject)");
  // A message without a date takes the time of the check, which places it near the top of the
  // list.
  item->date = envelope.dateMs ? Time::fromMs(*envelope.dateMs) : checkedAt;
  item->read = message.flags.contains("\\Seen");
  item->messageId = envelope.messageId;
  return item;
}

// UIDs 5, 9 and 12 become "5,9,12", so one command covers the whole group.
QByteArray uidSet(const QList<EmailItemPtr>& items) {
  QByteArray set;
  for (const auto& m : items) {
    if (!set.isEmpty()) set += ',';
    set += QByteArray::number(m->uid);
  }
  return set;
}

}  // namespace

// Sign-in words are tested first, so they win even when the failure is flagged as a network one.
// Text that matches neither case is passed through, cut to about 160 characters.
QString EmailService::_friendlyText(const QString& text, bool network) {
  static const QRegularExpression signIn(QStringLiteral("AUTHENTICATIONFAILED|Invalid credentials|LOGIN failed|authenticat"),
                                         QRegularExpression::CaseInsensitiveOption);
  if (signIn.match(text).hasMatch()) return QStringLiteral("Sign-in failed. Use an app password (not your normal password).");
  if (network || text.contains(QLatin1String("timed out")))
    return QStringLiteral("Could not reach the mail server. Check the server name and your connection.");
  if (text.size() <= 160) return text;
  qsizetype cut = 160;
  // When position 159 holds the first half of a surrogate pair, the cut moves to 159 and the pair
  // is dropped whole.
  if (text[cut - 1].isHighSurrogate()) --cut;
  return text.left(cut) + QStringLiteral("…");
}

QString EmailService::_friendly(std::exception_ptr failure) {
  try {
    // Rethrowing is how the type behind an exception_ptr is reached. ImapError is caught first
    // because it alone carries the network flag.
    std::rethrow_exception(failure);
  } catch (const ImapError& e) {
    return _friendlyText(QString::fromStdString(e.what()), e.network());
  } catch (const std::exception& e) {
    return _friendlyText(QString::fromStdString(e.what()), false);
  } catch (...) {
    return _friendlyText(QStringLiteral("Unknown failure."), false);
  }
}

QCoro::Task<EmailService::Session> EmailService::_connect(EmailAccount account) {
  // Looked up before connecting, so a missing password costs no network traffic.
  const std::optional<QString> password = _secrets->get(account.secretKey());
  if (!password || password->isEmpty())
    throw PlainFailure(QStringLiteral("No app password saved for ") + account.address + QLatin1Char('.'));
  Session session{std::make_unique<ImapClient>(_imap)};
  co_await session.client->connectTls(account.host, account.port);
  co_await session.client->login(account.username, *password);
  session.exists = co_await session.client->selectInbox();
  co_return session;
}

QCoro::Task<> EmailService::_logout(Session& session) {
  // No client means _connect() failed before it handed one over, so there is nothing to close.
  if (!session.client) co_return;
  try {
    co_await session.client->logout();
  } catch (const std::exception&) {
    // A failed farewell changes nothing.
  }
}

// Fills `fresh` and returns none, or returns the error sentence. The account must exist at the
// call, because the snapshot is dereferenced; checkAll() tests that just before.
QCoro::Task<std::optional<QString>> EmailService::_checkAccount(QString id, QList<EmailItemPtr>& fresh) {
  const std::optional<EmailAccount> snapshot = account(id);
  Session session;
  std::exception_ptr failure;
  try {
    session = co_await _connect(*snapshot);
    std::vector<ImapMessage> fetched;
    // An empty inbox lists nothing; the range 1:0 draws an error from some servers.
    if (session.exists > 0) {
      // With 100 messages this asks for 60:100, which is 41 of them; with 12 it asks for 1:12.
      const std::uint64_t first = session.exists > kFetchBack ? session.exists - kFetchBack : 1;
      fetched = co_await session.client->fetch(QByteArray::number(first) + ':' + QByteArray::number(session.exists),
                                               "(UID FLAGS ENVELOPE)", false);
    }
    const Time checkedAt = now();
    for (const ImapMessage& message : fetched)
      if (message.uid) fresh.append(itemFrom(*snapshot, message, checkedAt));
  } catch (...) {
    failure = std::current_exception();
  }
  co_await _logout(session);
  if (failure) co_return _friendly(failure);
  co_return std::nullopt;
}

QCoro::Task<QList<EmailItemPtr>> EmailService::checkAll() {
  // A call during a running check returns at once with an empty list, so two checks do not run
  // side by side.
  if (_checking) co_return QList<EmailItemPtr>{};
  _checking = true;
  emit changed();
  QList<EmailItemPtr> found;
  // The ids are copied first, since _accounts may change while a check waits for its server.
  QStringList ids;
  for (const auto& a : _accounts) ids.append(a.id);
  for (const QString& id : ids) {
    const std::optional<EmailAccount> before = account(id);
    if (!before || !before->enabled) continue;
    QList<EmailItemPtr> fetched;
    const std::optional<QString> error = co_await _checkAccount(id, fetched);
    EmailAccount* live = _account(id);
    if (!live) continue;  // removed while it was checked: nothing comes back
    if (error) {
      live->lastError = *error;
      // The account's listed messages stay as they were, so a failed check does not empty the
      // list.
      continue;
    }
    QList<EmailItemPtr> fresh;
    for (const auto& item : fetched) {
      const QString key = item->key();
      if (_hiddenSet.contains(key)) continue;
      // Freshly fetched items carry no text; taking it from the listed object saves loading it
      // again.
      if (const EmailItemPtr listed = _item(key); listed && listed->accountId == id) item->text = listed->text;
      fresh.append(item);
      if (!_known.contains(key) && !item->read) found.append(item);
      // Read messages become known too, so one that is later marked unread is not announced as
      // new.
      _known.insert(key);
    }
    // The account's part of the list is replaced as a whole, so mail outside the fetched range or
    // gone from the server drops out.
    _messages.removeIf([&id](const EmailItemPtr& m) { return m->accountId == id; });
    _messages.append(fresh);
    live->lastCheck = now();
    live->lastError.reset();
  }
  _sortMessages();
  _checking = false;
  _save();
  emit changed();
  // Called after the list is sorted, saved and announced, so the handler sees the finished state.
  if (!found.isEmpty() && onNew) onNew(found);
  co_return found;
}

void EmailService::_setRead(const QString& key, const EmailItemPtr& held, bool read) {
  held->read = read;
  // A check may have replaced the listed object while the server was asked.
  if (const EmailItemPtr listed = _item(key)) listed->read = read;
}

QCoro::Task<std::optional<QString>> EmailService::markRead(EmailItemPtr item, bool read) {
  const std::optional<EmailAccount> owner = account(item->accountId);
  if (!owner) co_return QStringLiteral("That email account was removed.");
  const QString key = item->key();
  const bool before = item->read;
  // Shown at once, before the server answers; the catch block below puts the earlier flag back on
  // failure.
  _setRead(key, item, read);
  emit changed();
  Session session;
  std::optional<QString> result;
  try {
    session = co_await _connect(*owner);
    co_await session.client->store(QByteArray::number(item->uid), read, "\\Seen");
    _save();
  } catch (...) {
    _setRead(key, item, before);
    emit changed();
    result = _friendly(std::current_exception());
  }
  co_await _logout(session);
  co_return result;
}

QCoro::Task<std::optional<QString>> EmailService::markAllRead(QList<EmailItemPtr> items) {
  std::vector<std::pair<QString, QList<EmailItemPtr>>> groups;
  for (const auto& item : items) {
    // Leaving out read items is also what allows a failure to set the whole group back to unread.
    if (item->read) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == item->accountId; });
    if (it == groups.end()) {
      groups.push_back({item->accountId, {}});
      // push_back may move the storage and invalidate iterators, so this one is taken anew.
      it = groups.end() - 1;
    }
    it->second.append(item);
  }
  std::optional<QString> result;
  for (const auto& [id, group] : groups) {
    const std::optional<EmailAccount> owner = account(id);
    if (!owner) continue;
    for (const auto& item : group) _setRead(item->key(), item, true);
    emit changed();
    Session session;
    try {
      session = co_await _connect(*owner);
      co_await session.client->store(uidSet(group), true, "\\Seen");
    } catch (...) {
      for (const auto& item : group) _setRead(item->key(), item, false);
      // A failure does not stop the remaining accounts; when several fail, the last sentence is
      // the one returned.
      result = _friendly(std::current_exception());
    }
    co_await _logout(session);
  }
  _save();
  emit changed();
  co_return result;
}

QCoro::Task<QString> EmailService::loadText(EmailItemPtr item) {
  // A copy: QCoro's co_return moves from what it is given.
  if (item->text) co_return QString(*item->text);
  const std::optional<EmailAccount> owner = account(item->accountId);
  if (!owner) co_return QString();
  const QString key = item->key();
  Session session;
  QString result;
  try {
    session = co_await _connect(*owner);
    // PEEK fetches the body without setting the \Seen flag on the server, so loading the text does
    // not mark the message read.
    const std::vector<ImapMessage> fetched =
        co_await session.client->fetch(QByteArray::number(item->uid), "(BODY.PEEK[])", true);
    const QByteArray whole = fetched.empty() ? QByteArray() : fetched.front().body.value_or(QByteArray());
    const MailBodyTexts texts = decodeMailBody(whole);
    // A blank plain part counts as missing, and the HTML part goes through _stripHtml() instead.
    const QString readable = texts.plain && !texts.plain->trimmed().isEmpty() ? *texts.plain
                                                                                : _stripHtml(texts.html.value_or(QString()));
    result = _tidy(readable);
    item->text = result;
    // A check may have listed a new object for this key meanwhile.
    if (const EmailItemPtr listed = _item(key)) listed->text = result;
    emit changed();
  } catch (...) {
    // Returned but not kept in item->text, so the next call asks the server again.
    result = QStringLiteral("Could not load this message: ") + _friendly(std::current_exception());
  }
  co_await _logout(session);
  co_return result;
}

// Tries the password it is given, without reading or changing the stored one or the account list.
QCoro::Task<std::optional<QString>> EmailService::test(EmailAccount account, QString password) {
  ImapClient::Options options = _imap;
  // The shorter limit wins: a time-out of 60 seconds becomes 30, while 10 stays 10.
  options.commandTimeout = std::min(options.commandTimeout, kTestCommandTimeout);
  Session session{std::make_unique<ImapClient>(options)};
  std::optional<QString> result;
  try {
    co_await session.client->connectTls(account.host, account.port);
    co_await session.client->login(account.username, password);
    co_await session.client->selectInbox();
  } catch (...) {
    result = _friendly(std::current_exception());
  }
  co_await _logout(session);
  co_return result;
}

}  // namespace mp
