/*
 * Runs one long-lived coroutine that polls the account server's phone feed and passes the elements
 * of each answer, in order, to the hub; dismiss commands go the other way as separate POST
 * requests. While `_last` is empty the loop asks for the newest state, afterwards for what follows
 * `_last`, and only an answer applied in full moves that position. The object can be destroyed
 * during a co_await, so the loop and `_apply` test a QPointer before they touch members again.
 */
#include "core/phone/phone_cloud.h"

#include "core/async/delay.h"
#include "core/async/spawn.h"
#include "core/json/json_values.h"
#include "core/net/http_client.h"
#include "core/phone/phone_hub.h"
#include "core/sync/account_link.h"
#include "core/time/clock.h"

#include <QPointer>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <vector>

namespace mp {

namespace {

// One element of a feed answer that the hub is to see.
struct FeedEntry {
  bool remove = false;
  QString key;  // of a removal
  Json data;    // of a notification
};

// The answer's elements and position, or none when it cannot be read.
struct FeedAnswer {
  std::vector<FeedEntry> entries;
  std::optional<std::int64_t> last;
};

// Damage to the answer as a whole gives none, which the loop treats as a failed request, while a
// single odd element is skipped. For example, items of [3, {"kind":"remove","key":"a"}] give one
// entry, the removal of "a".
std::optional<FeedAnswer> readAnswer(const QByteArray& body) {
  // Decoding serves as a strict UTF-8 check, and parsing below takes the raw bytes. Stateless
  // makes a character cut off at the end count as an error too.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(body);
  if (utf8.hasError()) return std::nullopt;
  const Json reply = parseJson(body);
  if (!reply.is_object()) return std::nullopt;
  FeedAnswer answer;
  if (const auto last = reply.find("last"); last != reply.end() && !last->is_null()) {
    answer.last = jsonWholeNumber(*last);
    if (!answer.last) return std::nullopt;
  }
  const auto items = reply.find("items");
  // An answer without items is still good: its position is taken over and the hub is not called.
  if (items == reply.end() || items->is_null()) return answer;
  if (!items->is_array()) return std::nullopt;
  for (const Json& element : *items) {
    if (!element.is_object()) continue;
    const auto kind = element.find("kind");
    if (kind != element.end() && kind->is_string() && kind->get_ref<const std::string&>() == "remove") {
      const auto key = element.find("key");
      // A removal without a key gets an empty one, which PhoneHub::removeByKey ignores.
      answer.entries.push_back({.remove = true, .key = key == element.end() ? QString() : jsonTextForm(*key)});
      continue;
    }
    const auto data = element.find("data");
    if (data == element.end() || !data->is_object()) continue;
    answer.entries.push_back({.data = *data});
  }
  return answer;
}

}  // namespace

PhoneCloud::PhoneCloud(PhoneHub& hub, AccountLink& account, HttpClient& client, std::function<bool()> phoneEnabled,
                       QObject* parent)
    : QObject(parent), _hub(hub), _account(account), _client(client), _phoneEnabled(std::move(phoneEnabled)) {}

PhoneCloud::~PhoneCloud() { _running = false; }

void PhoneCloud::start() {
  if (_running) return;
  // Set before `_loop()` is called, because a QCoro task runs at once up to its first suspension
  // and the loop tests this flag on entry.
  _running = true;
  spawn(_loop(), QStringLiteral("phone feed"));
}

QList<QPair<QByteArray, QByteArray>> PhoneCloud::_headers() const {
  return {{"authorization", "Bearer " + _account.token().value_or(QString()).toUtf8()},
          {"user-agent", "MirelPindle/" MP_VERSION}};
}

void PhoneCloud::_set(bool connected, std::optional<QString> error) {
  // Repeated failures of the same kind end here, so listeners hear of an outage once and not after
  // every attempt.
  if (connected == _connected && error == _error) return;
  _connected = connected;
  _error = std::move(error);
  emit changed();
}

QCoro::Task<> PhoneCloud::_loop() {
  QPointer<PhoneCloud> self(this);
  Duration wait = kFirstBackOff;
  while (self && _running) {
    if (!_account.signedIn() || !_phoneEnabled()) {
      _last.reset();  // the next request after turning on asks for the newest state
      _set(false, std::nullopt);
      co_await delay(kOffWait);
      continue;
    }

    // Also handed on as the `quiet` argument of the hub, so filling the list with the newest state
    // does not call onNewItem.
    const bool first = !_last;
    const QString path = first ? QStringLiteral("/phone/feed?latest=1")
                               : QStringLiteral("/phone/feed?since=%1&wait=25").arg(*_last);
    HttpRequest request{.url = QUrl(_account.server() + path),
                        .headers = _headers(),
                        .deadline = kFeedDeadline,
                        .credential = true};
    std::optional<HttpResponse> response;
    try {
      auto sending = _client.send(std::move(request));
      response = co_await std::move(sending);
    } catch (const std::exception&) {
      // Unreachable: handled with the other failures below.
    }
    // `self` comes first, since `_running` may only be read while the object exists.
    if (!self || !_running) co_return;

    if (response && response->status == 401) {
      // The position and the back-off stay as they are.
      _set(false, kRejected);
      co_await delay(kRejectedWait);
      continue;
    }
    // Any other status, an exception and an answer that cannot be applied all fall through to the
    // shared back-off below.
    if (response && response->status == 200) {
      auto applying = _apply(response->body, first);
      const bool good = co_await std::move(applying);
      if (!self || !_running) co_return;
      if (good) {
        wait = kFirstBackOff;
        continue;
      }
    }
    _set(false, kUnreachable);
    co_await delay(wait);
    // Successive failures wait 5, 10, 20, 40 and then 60 seconds, as 80 is capped; a good answer
    // starts again at 5.
    wait = std::min<Duration>(wait * 2, kMaxBackOff);
  }
}

// Entries are stored one after another, keeping the feed's order. When one fails, `_last` stays
// put and the same answer is requested again; listed items with a key are then found by it and
// updated instead of added twice.
QCoro::Task<bool> PhoneCloud::_apply(QByteArray body, bool first) {
  std::optional<FeedAnswer> answer = readAnswer(body);
  if (!answer) co_return false;
  QPointer<PhoneCloud> self(this);
  for (FeedEntry& entry : answer->entries) {
    if (entry.remove) {
      _hub.removeByKey(entry.key);
      continue;
    }
    bool stored = false;
    try {
      // Passes a copy, because the second attempt below still needs the data.
      auto storing = _hub.receive(entry.data, std::nullopt, first);
      co_await std::move(storing);
      stored = true;
    } catch (const std::exception&) {
    }
    if (!self) co_return false;
    if (!stored) {
      // A picture that cannot be written must not stall the feed: the
      // notification is stored without it.
      entry.data.erase("image");
      try {
        auto storing = _hub.receive(std::move(entry.data), std::nullopt, first);
        co_await std::move(storing);
        stored = true;
      } catch (const std::exception&) {
      }
      if (!stored) co_return false;
    }
    if (!self) co_return false;
  }
  // An answer without a position keeps the old one, or sets 0 the first time, so after a good
  // answer the next request uses `since`.
  _last = answer->last.value_or(_last.value_or(0));
  _lastCheck = now();
  _set(true, std::nullopt);
  co_return true;
}

QCoro::Task<> PhoneCloud::dismissOnPhone(QString key) {
  if (key.isEmpty()) co_return;
  auto sending = _command(Json{{"action", "dismiss"}, {"key", toUtf8(key)}});
  co_await std::move(sending);
}

QCoro::Task<> PhoneCloud::dismissAllOnPhone() {
  auto sending = _command(Json{{"action", "dismissAll"}});
  co_await std::move(sending);
}

QCoro::Task<> PhoneCloud::_command(Json body) {
  // A command issued while signed out is dropped and not queued for later.
  if (!_account.signedIn()) co_return;
  auto headers = _headers();
  headers.append(qMakePair(QByteArray("content-type"), QByteArray("application/json")));
  const std::string text = dumpCompact(body);
  HttpRequest request{.url = QUrl(_account.server() + QStringLiteral("/phone/command")),
                      .method = "POST",
                      .headers = std::move(headers),
                      .body = QByteArray(text.data(), qsizetype(text.size())),
                      .deadline = kCommandDeadline,
                      .credential = true};
  try {
    auto sending = _client.send(std::move(request));
    // The response is not examined, so an error status ends as quietly as an exception.
    co_await std::move(sending);
  } catch (const std::exception&) {
    // The removal on this computer has happened; the phone keeps its copy.
  }
}

}  // namespace mp
