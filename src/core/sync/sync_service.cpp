/*
 * Signs this computer in to and out of the account server, deletes the account and reloads its
 * device list. Sign-in passes a random state string to the browser in the start address, then
 * polls the server with the same string until a token or a refusal comes back. _signedIn() stores
 * the token and resets the sync position; _forget() drops both. _signInState names the attempt now
 * waiting, so clearing or replacing it ends an older polling loop. The shared _alive flag outlives
 * the service, and a coroutine that finds it false after a wait must not touch the members.
 */
#include "core/sync/sync_service.h"

#include "core/async/delay.h"
#include "core/async/spawn.h"
#include "core/json/json_values.h"
#include "core/net/http_client.h"
#include "core/net/loopback_host.h"
#include "core/phone/phone_tokens.h"
#include "core/ports/browser_opener.h"
#include "core/state/app_state.h"
#include "core/store/secrets.h"
#include "core/store/store.h"
#include "core/sync/account_server_address.h"
#include "core/time/clock.h"

#include <QUrl>

namespace mp {

namespace {

const QString kTimedOut = QStringLiteral("The sign-in timed out. Try again.");
const QString kSignInFailed = QStringLiteral("Sign-in failed. Try again.");
const QString kNoBrowser = QStringLiteral("Exception: Couldn't open the browser");
const QString kInClear = QStringLiteral("Exception: A password or key is never sent over an unencrypted connection.");
const QString kOffline = QStringLiteral("Couldn't reach the sync service. Try again when you're online.");
const QString kSyncKind = QStringLiteral("sync");

// These bound single requests. The whole wait for a sign-in has its own limit, kSignInFor, and may
// span many polls of up to 15 s each.
constexpr Duration kPollDeadline = seconds(15);
constexpr Duration kSignOutDeadline = seconds(10);
constexpr Duration kDeleteDeadline = seconds(20);
constexpr Duration kMeDeadline = seconds(15);

// The QByteArray constructor copies the bytes, so the body outlives the local string.
QByteArray bodyOf(const Json& value) {
  const std::string text = dumpCompact(value);
  return QByteArray(text.data(), qsizetype(text.size()));
}

// A reply read as an object; anything else counts as {}.
Json objectOf(const QByteArray& body) {
  Json value = parseJson(body);
  return value.is_object() ? value : Json::object();
}

QString memberText(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? QString() : jsonTextForm(*it);
}

}  // namespace

SyncService::SyncService(AppState& state, std::shared_ptr<Store> store, std::shared_ptr<Secrets> secrets,
                         HttpClient& http, BrowserOpener& browser, QObject* parent)
    : AccountLink(parent),
      _state(state),
      _store(std::move(store)),
      _secrets(std::move(secrets)),
      _http(http),
      _browser(browser) {}

SyncService::~SyncService() { *_alive = false; }

QString SyncService::server() const { return accountServerAddress(_state.settings().syncServer); }

std::optional<QString> SyncService::token() const { return _secrets->get(kTokenKey); }

QString SyncService::deviceLabel(const QString& hostName) {
  const QString os = QStringLiteral("Linux");
  if (hostName.isEmpty() || hostName == u"Phone" || hostName == u"iPhone") return os;
  return hostName + QStringLiteral(" (") + os + QLatin1Char(')');
}

QString SyncService::device() { return deviceLabel(AppState::deviceName()); }

QString SyncService::_textForm(const std::exception& failure) {
  return QStringLiteral("Exception: ") + QString::fromUtf8(failure.what());
}

QList<QPair<QByteArray, QByteArray>> SyncService::_auth(const QString& token) const {
  return {{"authorization", "Bearer " + token.toUtf8()},
          {"content-type", "application/json"},
          {"user-agent", QByteArrayLiteral("MirelPindle/" MP_VERSION)}};
}

// With no token stored the header is "Bearer " with nothing after it, so sign-out, deletion and
// the device list check signedIn() before they call this.
HttpRequest SyncService::_request(QByteArray method, const QString& path, Duration deadline) const {
  // Every request of the account server carries or fetches a credential.
  return HttpRequest{.url = QUrl(server() + path),
                     .method = std::move(method),
                     .headers = _auth(token().value_or(QString())),
                     .deadline = deadline,
                     .credential = true};
}

// ─── Sign-in ──────────────────────────────────────────────────────────────────

QCoro::Task<> SyncService::signIn() {
  if (_status == SyncStatus::signingIn) co_return;
  const QString state = _randomToken(16);
  // The local copy stays with this attempt while the member names the current one; comparing the
  // two later shows whether this attempt still counts.
  _signInState = state;
  _status = SyncStatus::signingIn;
  _lastError.reset();
  emit changed();

  QUrl start(server() + QStringLiteral("/auth/google/start"));
  const QString scheme = start.scheme().toLower();
  // The address depends on a setting, so it is checked before the browser gets it. A missing host
  // or another scheme ends with the same sentence as a browser that does not open.
  if (!start.isValid() || start.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
    _failSignIn(kNoBrowser);
    co_return;
  }
  // The token would come back over plain text: refused at once rather than polled for 600 s.
  if (scheme == u"http" && !isLoopbackHost(start.host())) {
    _failSignIn(kInClear);
    co_return;
  }
  // Both values are percent-encoded first, so a host name holding "&" or "#" cannot break the
  // query: "desk (Linux)" travels as "desk%20%28Linux%29".
  start.setQuery(QStringLiteral("state=") + QString::fromLatin1(QUrl::toPercentEncoding(state)) +
                     QStringLiteral("&device=") + QString::fromLatin1(QUrl::toPercentEncoding(device())),
                 QUrl::StrictMode);

  // Copied into the coroutine's frame because the member cannot be read once the service is gone.
  auto alive = _alive;
  bool opened = false;
  std::optional<QString> openFailure;
  try {
    auto opening = _browser.open(start);
    opened = co_await std::move(opening);
  } catch (const std::exception& e) {
    // Only noted here: _failSignIn() writes members, so the check of the flag has to come first.
    openFailure = _textForm(e);
  }
  if (!*alive) co_return;
  if (openFailure || !opened) {
    _failSignIn(openFailure.value_or(kNoBrowser));
    co_return;
  }
  // The 600 s start once the browser has opened. If the sign-in was cancelled meanwhile, the loop
  // sees another _signInState and sends nothing.
  auto waiting = _waitForSignIn(state, now() + kSignInFor);
  co_await std::move(waiting);
}

// The state string is taken by value, since a reference could dangle while the coroutine is
// suspended.
QCoro::Task<> SyncService::_waitForSignIn(QString state, Time deadline) {
  auto alive = _alive;
  while (_signInState == state) {
    // Checked before the pause, not after it, so the last poll can start late: a check at 599 s
    // still leads to a request at 601 s, which may itself take 15 s.
    if (now() >= deadline) break;
    co_await delay(kPollEvery);
    if (!*alive || _signInState != state) co_return;

    // No authorization header here: there is no token yet, and the state string alone tells the
    // server which sign-in is meant.
    HttpRequest poll{.url = QUrl(server() + QStringLiteral("/auth/poll")),
                     .method = "POST",
                     .headers = {{"content-type", "application/json"}},
                     .body = bodyOf(Json{{"state", toUtf8(state)}}),
                     .deadline = kPollDeadline,
                     .credential = true};
    std::optional<HttpResponse> answer;
    try {
      auto sending = _http.send(std::move(poll));
      answer = co_await std::move(sending);
    } catch (const std::exception&) {
      // No connection or no answer in time: the server may come back before the deadline.
    }
    if (!*alive) co_return;
    if (!answer) continue;
    const int status = answer->status;
    // These answers are taken as passing, so the loop pauses and asks again. Whatever gets beyond
    // this line ends the attempt.
    if (status == 202 || status == 429 || status >= 500) continue;
    Json reply = objectOf(answer->body);
    if (status == 200) {
      const auto token = reply.find("token");
      // is_string() must come before get_ref, which throws on another type. A 200 without a usable
      // token falls through to the failure below.
      if (token != reply.end() && token->is_string() && !token->get_ref<const std::string&>().empty()) {
        // Copied out before the reply is moved, as the iterator must not be used after that.
        const QString value = fromUtf8(token->get<std::string>());
        auto finishing = _signedIn(std::move(reply), value);
        co_await std::move(finishing);
        co_return;
      }
    }
    if (status == 410) {
      _failSignIn(kTimedOut);
      co_return;
    }
    const auto error = reply.find("error");
    // The server's own error text is preferred; a body that is no JSON object has none and gives
    // the general sentence.
    _failSignIn(error == reply.end() || error->is_null() ? kSignInFailed : jsonTextForm(*error));
    co_return;
  }
  // Reached with the same state only when the deadline has passed; a cancelled or replaced attempt
  // ends without a sentence.
  if (_signInState == state) _failSignIn(kTimedOut);
}

QCoro::Task<> SyncService::_signedIn(Json reply, QString token) {
  auto alive = _alive;
  // Kept for later because C++ allows no co_await inside a catch block, and withdrawing the token
  // has to wait.
  std::exception_ptr writeFailure;
  try {
    auto storing = _secrets->set(kTokenKey, token);
    co_await std::move(storing);
  } catch (...) {
    writeFailure = std::current_exception();
  }
  if (!*alive) co_return;
  if (writeFailure) {
    // A token that is not kept is not used either: the sign-in ends signed out.
    QString sentence;
    try {
      std::rethrow_exception(writeFailure);
    } catch (const std::exception& e) {
      sentence = _textForm(e);
    }
    try {
      auto withdrawing = _secrets->set(kTokenKey, std::nullopt);
      co_await std::move(withdrawing);
    } catch (const std::exception&) {
      // Memory no longer holds it; the file never did.
    }
    if (!*alive) co_return;
    _failSignIn(sentence);
    // Thrown on after the status and sentence are set, so whoever awaits signIn() also learns of
    // the failed write.
    std::rethrow_exception(writeFailure);
  }

  const auto user = reply.find("user");
  const Json who = user != reply.end() && user->is_object() ? *user : Json::object();
  _email = memberText(who, "email");
  _name = memberText(who, "name");
  _signInState.reset();
  // A position and digests left from an earlier account say nothing about this one, so syncing
  // starts from zero.
  _since = 0;
  _hashes.clear();
  _historyMark = 0;
  _first = true;
  _status = SyncStatus::idle;
  auto saving = _saveState();
  co_await std::move(saving);
  if (!*alive) co_return;
  emit changed();
  _startTimers();
  _state.log(kSyncKind, QStringLiteral("Signed in as ") + _email, {.detail = device()});
}

// Clearing _signInState stops a loop still polling for this attempt, and leaving signingIn lets
// signIn() be called again.
void SyncService::_failSignIn(const QString& sentence) {
  _signInState.reset();
  _status = SyncStatus::signedOut;
  _lastError = sentence;
  emit changed();
}

// A loop asleep between polls is not woken; it finds the state cleared after its pause and
// returns. The status depends on whether an account was already signed in before the attempt.
void SyncService::cancelSignIn() {
  _signInState.reset();
  _status = signedIn() ? SyncStatus::idle : SyncStatus::signedOut;
  emit changed();
}

// ─── Sign-out, deletion, devices ──────────────────────────────────────────────

QCoro::Task<> SyncService::signOut() {
  auto alive = _alive;
  if (signedIn()) {
    try {
      // Has to go out before _forget(), which removes the token this request carries.
      auto sending = _http.send(_request("POST", QStringLiteral("/auth/signout"), kSignOutDeadline));
      co_await std::move(sending);
    } catch (const std::exception&) {
      // Signing out here never waits for the server's consent.
    }
    if (!*alive) co_return;
  }
  // When the token's removal cannot be written, _forget() throws after clearing memory, and the
  // log entry below is not made.
  auto forgetting = _forget();
  co_await std::move(forgetting);
  _state.log(kSyncKind, QStringLiteral("Signed out"), {.detail = device()});
}

QCoro::Task<std::optional<QString>> SyncService::deleteAccount() {
  if (!signedIn()) co_return std::nullopt;
  auto alive = _alive;
  std::optional<HttpResponse> answer;
  try {
    auto sending = _http.send(_request("DELETE", QStringLiteral("/account"), kDeleteDeadline));
    answer = co_await std::move(sending);
  } catch (const std::exception&) {
  }
  if (!*alive) co_return std::nullopt;
  // Nothing has been forgotten at this point, so the user can try again with the same token.
  if (!answer) co_return kOffline;
  // A 401 means the server no longer accepts the token, so the account is forgotten here as after
  // a 200. A 500 keeps it and returns "The service said 500. Try again."
  if (answer->status != 200 && answer->status != 401)
    co_return QStringLiteral("The service said %1. Try again.").arg(answer->status);
  auto forgetting = _forget();
  co_await std::move(forgetting);
  _state.log(kSyncKind, QStringLiteral("Account deleted"));
  co_return std::nullopt;
}

QCoro::Task<> SyncService::refreshDevices() {
  if (!signedIn()) co_return;
  auto alive = _alive;
  std::optional<HttpResponse> answer;
  try {
    auto sending = _http.send(_request("GET", QStringLiteral("/me"), kMeDeadline));
    answer = co_await std::move(sending);
  } catch (const std::exception&) {
  }
  if (!*alive || !answer || answer->status != 200) co_return;
  const Json reply = objectOf(answer->body);
  QList<Json> devices;
  const auto listed = reply.find("devices");
  // Entries that are not objects are skipped. A 200 reply without a "devices" array therefore
  // empties the list, while a failed request keeps the old one.
  if (listed != reply.end() && listed->is_array())
    for (const Json& entry : *listed)
      if (entry.is_object()) devices.append(entry);
  _devices = std::move(devices);
  emit changed();
}

QCoro::Task<> SyncService::_forget() {
  auto alive = _alive;
  _syncTimer.stop();
  _devicesTimer.stop();
  // Memory drops the token even when the file keeps it; the account is gone
  // here either way, and the caller hears of the failed write.
  std::exception_ptr writeFailure;
  try {
    auto removing = _secrets->set(kTokenKey, std::nullopt);
    co_await std::move(removing);
  } catch (...) {
    writeFailure = std::current_exception();
  }
  if (!*alive) co_return;
  // No wait falls between these resets, so other code on this thread cannot see an account that is
  // half forgotten.
  _since = 0;
  _hashes.clear();
  _historyMark = 0;
  _first = true;
  _email.clear();
  _name.clear();
  _devices.clear();
  _status = SyncStatus::signedOut;
  auto saving = _saveState();
  co_await std::move(saving);
  if (!*alive) co_return;
  emit changed();
  // Thrown last, so that the cleared state is saved and the listeners told even when the token
  // could not be removed from the file.
  if (writeFailure) std::rethrow_exception(writeFailure);
}

}  // namespace mp
