/*
 * Keeps the mail accounts and the message list in memory and mirrors them to one stored document.
 * load() fills the state; the methods here that change it call _save() and then emit changed().
 * Hidden keys live in a list for their order and in a set for lookup, and the two must change
 * together. _known remembers keys already seen, so that a check reports just the new ones. start()
 * arms the timers that run checkAll() and is called again when accounts or the interval change.
 */
#include "core/email/email_service.h"

#include "core/async/spawn.h"
#include "core/email/email_web_link.h"
#include "core/email/mail_text.h"
#include "core/ids.h"
#include "core/json/json_read.h"

#include <algorithm>
#include <limits>

namespace mp {

namespace {

// Returns a reference, so a missing member needs an object that outlives the call: the static
// null.
const Json& memberOrNull(const Json& object, const char* key) {
  static const Json null;
  const auto it = object.find(key);
  return it == object.end() ? null : *it;
}

// Object elements of a list that read as records; the others are skipped.
template <class R>
QList<R> recordsFrom(const Json& list) {
  QList<R> out;
  if (!list.is_array()) return out;
  for (const Json& element : list) {
    if (!element.is_object()) continue;
    try {
      out.append(R::fromJson(element));
    } catch (const JsonFormatError&) {
    }
  }
  return out;
}

}  // namespace

EmailService::EmailService(std::shared_ptr<Store> store, std::shared_ptr<Secrets> secrets, ImapClient::Options imap)
    : _store(std::move(store)), _secrets(std::move(secrets)), _imap(std::move(imap)) {}

// The first-check callback is held by the scheduler, not by this object, and looks at this flag
// before it uses the service.
EmailService::~EmailService() { *_alive = false; }

QCoro::Task<> EmailService::load() {
  const Json document = co_await _store->read(kStoreKey);
  if (!document.is_object()) co_return;
  _accounts = recordsFrom<EmailAccount>(memberOrNull(document, "accounts"));
  _messages.clear();
  for (const EmailItem& item : recordsFrom<EmailItem>(memberOrNull(document, "messages")))
    _messages.append(std::make_shared<EmailItem>(item));
  const Json& every = memberOrNull(document, "every");
  // Clamped before the cast: a stored 3000000000 becomes 2147483647 instead of wrapping. Anything
  // but an integer gives the default.
  _every = every.is_number_integer()
               ? static_cast<int>(std::clamp<std::int64_t>(every.get<std::int64_t>(), std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max()))
               : kDefaultEvery;
  _hidden.clear();
  _hiddenSet.clear();
  if (const Json& hidden = memberOrNull(document, "hidden"); hidden.is_array()) {
    for (const Json& key : hidden) {
      const QString text = key.is_string() ? fromUtf8(key.get_ref<const std::string&>()) : textFormOf(key);
      // Duplicates are dropped here because unhide() takes one entry out of the list and would
      // leave a second behind.
      if (_hiddenSet.contains(text)) continue;
      _hidden.append(text);
      _hiddenSet.insert(text);
    }
  }
  _messages.removeIf([this](const EmailItemPtr& m) { return _hiddenSet.contains(m->key()); });
  // Loaded messages count as known, so the first check does not announce them again.
  _known.clear();
  for (const auto& m : _messages) _known.insert(m->key());
}

// Writes the first 300 messages and the last 2000 hidden keys, so the newest of both survive; for
// messages this relies on the newest-first order. The lists in memory are not cut.
void EmailService::_save() {
  Json document = Json::object();
  Json accounts = Json::array();
  for (const auto& a : _accounts) accounts.push_back(a.toJson());
  Json messages = Json::array();
  for (qsizetype i = 0; i < std::min(_messages.size(), kStoredMessages); ++i) messages.push_back(_messages[i]->toJson());
  Json hidden = Json::array();
  for (qsizetype i = std::max<qsizetype>(0, _hidden.size() - kStoredHidden); i < _hidden.size(); ++i)
    hidden.push_back(toUtf8(_hidden[i]));
  document["accounts"] = std::move(accounts);
  document["messages"] = std::move(messages);
  document["every"] = _every;
  document["hidden"] = std::move(hidden);
  _store->write(kStoreKey, std::move(document));
}

void EmailService::start() {
  _timer.stop();
  if (_accounts.isEmpty() || _every <= 0) return;
  auto check = [this, alive = std::weak_ptr<bool>(_alive)] {
    const auto still = alive.lock();
    if (!still || !*still) return;
    // The service is passed as a parameter because a coroutine keeps its parameters in its own
    // frame, while captures would go away with the temporary lambda.
    spawn([](EmailService* self) -> QCoro::Task<> { co_await self->checkAll(); }(this), QStringLiteral("mail check"));
  };
  // The first check is not kept: every start is followed by one, and checkAll absorbs overlaps.
  Scheduler::instance().after(kFirstCheck, check);
  // _every keeps the value as set and the limits apply to the timer: 1 runs as 5 minutes and 1000
  // as 720.
  _timer.startPeriodic(minutes(std::clamp(_every, 5, 720)), check);
}

void EmailService::setInterval(int minutes) {
  _every = minutes;
  _save();
  start();
  emit changed();
}

QCoro::Task<> EmailService::upsert(EmailAccount account, std::optional<QString> password) {
  if (account.id.isEmpty()) account.id = newId();
  const QString secretKey = account.secretKey();
  if (EmailAccount* existing = _account(account.id))
    *existing = account;
  else
    _accounts.append(account);
  _save();
  start();
  emit changed();
  // Comes last, so when it throws, the account is already saved and listed.
  if (password && !password->isEmpty()) co_await _secrets->set(secretKey, *password);
}

// Takes the account by value: a reference into _accounts would dangle after removeIf, and the
// secret key is still needed after that.
QCoro::Task<> EmailService::remove(EmailAccount account) {
  const QString id = account.id;
  _accounts.removeIf([&id](const EmailAccount& a) { return a.id == id; });
  _messages.removeIf([&id](const EmailItemPtr& m) { return m->accountId == id; });
  _save();
  start();
  emit changed();
  co_await _secrets->set(account.secretKey(), std::nullopt);
}

void EmailService::hide(const EmailItemPtr& item) {
  const QString key = item->key();
  if (!_hiddenSet.contains(key)) {
    _hidden.append(key);
    _hiddenSet.insert(key);
  }
  _messages.removeIf([&key](const EmailItemPtr& m) { return m->key() == key; });
  _save();
  emit changed();
}

void EmailService::unhide(const EmailItemPtr& item) {
  const QString key = item->key();
  if (_hiddenSet.remove(key)) _hidden.removeOne(key);
  // Skipped when an object with this key is already listed, so the list gains no duplicate.
  if (!_item(key)) {
    _messages.append(item);
    _sortMessages();
  }
  _save();
  emit changed();
}

QList<EmailItemPtr> EmailService::unread() const {
  QList<EmailItemPtr> out;
  for (const auto& m : _messages)
    if (!m->read) out.append(m);
  return out;
}

// Returns a copy, which stays valid across a co_await even if the account is removed meanwhile.
// _account() gives a pointer instead, which a change to _accounts can invalidate.
std::optional<EmailAccount> EmailService::account(const QString& id) const {
  for (const auto& a : _accounts)
    if (a.id == id) return a;
  return std::nullopt;
}

std::optional<QString> EmailService::webLink(const EmailItem& item) const {
  const auto owner = account(item.accountId);
  return owner ? emailWebLink(*owner, item) : std::nullopt;
}

EmailAccount* EmailService::_account(const QString& id) {
  for (auto& a : _accounts)
    if (a.id == id) return &a;
  return nullptr;
}

EmailItemPtr EmailService::_item(const QString& key) const {
  for (const auto& m : _messages)
    if (m->key() == key) return m;
  return nullptr;
}

// Newest first. The sort is stable, so messages with equal dates keep their order.
void EmailService::_sortMessages() {
  std::stable_sort(_messages.begin(), _messages.end(),
                   [](const EmailItemPtr& a, const EmailItemPtr& b) { return a->date > b->date; });
}

QString EmailService::_tidy(const QString& text) { return tidyMailText(text); }
QString EmailService::_stripHtml(const QString& html) { return stripMailHtml(html); }

}  // namespace mp
