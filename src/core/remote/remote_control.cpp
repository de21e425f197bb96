/*
 * Connects this device to the account's server: hello() announces it, refresh() fetches the device
 * list and recent commands, and _receive() polls the inbox for as long as the object lives. An
 * inbox command passes through _handle() to onCommand, and _result() reports the outcome. The
 * flows share myId, which the server assigns and the inbox loop needs to recognise its own
 * commands. Set the callbacks before start(). The object may be destroyed while a coroutine waits,
 * so the coroutines hold a QPointer to it and check that before using members again.
 */
#include "core/remote/remote_control.h"

#include "core/async/delay.h"
#include "core/async/spawn.h"
#include "core/json/json_values.h"
#include "core/net/http_client.h"
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "core/sync/account_link.h"
#include "core/time/clock.h"

#include <QPointer>
#include <QStringDecoder>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace mp {

namespace {

const QString kDocument = QStringLiteral("remote");
constexpr auto kRequestDeadline = seconds(15);
// Has to exceed the 25 seconds the inbox request asks the server to wait; 40 leaves 15 for the
// transfer.
constexpr auto kInboxDeadline = seconds(40);
constexpr auto kResultDeadline = seconds(10);
constexpr auto kHelloPeriod = seconds(300);
constexpr auto kSignedOutWait = seconds(5);
constexpr auto kUnauthorizedWait = seconds(30);
constexpr auto kFirstBackOff = seconds(5);
constexpr auto kLongestBackOff = seconds(60);
constexpr auto kResultRetryWait = seconds(2);
constexpr int kResultTries = 3;
// A command without a time older than this by the server's clock is skipped.
constexpr std::int64_t kFreshMs = 180'000;

template <class T>
QCoro::Task<T> ready(T value) {
  co_return value;
}

// The pointer must not be null, as rethrowing a null one is undefined. The text is sent back as
// the command's result.
QString failureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Exception: Something went wrong.");
  }
}

// The body as a JSON object, read as strict UTF-8; throws otherwise.
Json strictObject(const QByteArray& body) {
  // Stateless makes a sequence cut off at the end an error; otherwise the decoder would keep it
  // and wait for more bytes.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Decoding happens on conversion to QString, so hasError() means something only after this line.
  const QString text = decoder(body);
  if (decoder.hasError()) throw JsonFormatError("The inbox answer is not UTF-8.");
  Json reply = parseJson(body);
  if (!reply.is_object()) throw JsonFormatError("The inbox answer is not a JSON object.");
  return reply;
}

std::int64_t clampMs(std::int64_t ms) { return std::clamp(ms, -Time::kMaxMs, Time::kMaxMs); }

}  // namespace

// With these default callbacks the device announces no abilities and an empty state.
RemoteControl::RemoteControl(AccountLink& account, AppState& state, HttpClient& http, Store& store, QObject* parent)
    : QObject(parent),
      capabilities([] { return ready(QStringList{}); }),
      deviceState([] { return Json::object(); }),
      _account(account),
      _state(state),
      _http(http),
      _store(store),
      _deviceName(AppState::deviceName()) {}

RemoteControl::~RemoteControl() {
  // Those waiting for a refresh hear that none will come.
  if (_nextRefresh) _nextRefresh->finish();
}

QString RemoteControl::name() const {
  const QString chosen = _state.settings().remoteName.trimmed();
  return chosen.isEmpty() ? _deviceName : chosen;
}

QList<RemoteDevice> RemoteControl::others() const {
  QList<RemoteDevice> out;
  for (const RemoteDevice& device : devices)
    if (!device.self) out.append(device);
  return out;
}

// Server and token are read for each request, so a new sign-in applies from the next one. Without
// a token the header carries an empty bearer value.
HttpRequest RemoteControl::_request(QByteArray method, const QString& path, Duration deadline,
                                    const std::string& body) const {
  HttpRequest request{.url = QUrl(_account.server() + path), .method = std::move(method), .deadline = deadline,
                      .credential = true};
  request.headers = {{"authorization", "Bearer " + _account.token().value_or(QString()).toUtf8()},
                     {"user-agent", QByteArrayLiteral("MirelPindle/" MP_VERSION)},
                     {"content-type", "application/json"}};
  request.body = QByteArray(body.data(), qsizetype(body.size()));
  return request;
}

void RemoteControl::start() {
  if (_started) return;
  _started = true;
  connect(&_account, &AccountLink::changed, this, [this] { _onSync(); });
  connect(&_state, &AppState::changed, this, [this] { _onState(); });
  // Forced, so the server hears from this device every 300 seconds even when nothing has changed.
  _helloTimer.startPeriodic(kHelloPeriod, [this] { spawn(hello(true), QStringLiteral("remote: announcing")); });
  spawn(hello(), QStringLiteral("remote: announcing"));
  // Checked once: setting onCommand after start() does not open the inbox.
  if (onCommand) spawn(_receive(), QStringLiteral("remote: inbox"));
}

void RemoteControl::_onState() {
  // Joins the two settings that matter here, as in "true|Office", so other state changes do not
  // build an announcement.
  const QString settings =
      (_state.settings().remoteAllow ? QStringLiteral("true") : QStringLiteral("false")) + u'|' + _state.settings().remoteName;
  if (settings == _lastSettings) return;
  _lastSettings = settings;
  spawn(hello(), QStringLiteral("remote: announcing"));
}

void RemoteControl::_onSync() { spawn(hello(), QStringLiteral("remote: announcing")); }

// Unless forced, sends only when the text differs from the last accepted one. It includes the
// device state, so a newly set power timer counts as a difference.
QCoro::Task<> RemoteControl::hello(bool force) {
  if (!_account.signedIn()) co_return;
  QPointer<RemoteControl> self(this);
  QStringList can;
  if (capabilities) {
    try {
      auto listing = capabilities();
      can = co_await std::move(listing);
    } catch (const std::exception&) {
      // No announcement is sent when the listing fails, so the server keeps the abilities it had.
      co_return;
    }
    if (!self) co_return;
  }
  Json actions = Json::array();
  for (const QString& action : can) actions.push_back(toUtf8(action));
  const Json state = deviceState ? deviceState() : Json::object();
  const Json announcement{{"name", toUtf8(name())},
                          {"platform", toUtf8(platform())},
                          {"version", MP_VERSION},
                          {"can", std::move(actions)},
                          {"allow", _state.settings().remoteAllow},
                          {"state", state.is_object() ? state : Json::object()}};
  const std::string text = dumpCompact(announcement);
  if (!force && text == _lastHello) co_return;

  HttpResponse response;
  try {
    auto sending = _http.send(_request("POST", QStringLiteral("/remote/hello"), kRequestDeadline, text));
    response = co_await std::move(sending);
  } catch (const std::exception&) {
    co_return;  // sent again at the next trigger
  }
  if (!self || response.status != 200) co_return;
  // Remembered only after a 200, so a failed announcement is not mistaken for a delivered one and
  // goes out at the next trigger.
  _lastHello = text;
  const Json reply = parseJson(response.body);
  if (reply.is_object())
    if (const auto it = reply.find("id"); it != reply.end() && !it->is_null()) myId = jsonTextForm(*it);
}

// Calls made during a fetch share one further fetch, since the running one may have been answered
// before the change they want to see. If A is fetching when B and C call, two fetches serve all
// three.
QCoro::Task<> RemoteControl::refresh() {
  if (_refreshing) {
    if (!_nextRefresh) _nextRefresh = Completion();
    // A copy in this frame, because the member is reset by the fetching call and goes away with
    // the object. Nothing of the object is used after the wait.
    const Completion next = *_nextRefresh;
    co_await next;
    co_return;
  }
  QPointer<RemoteControl> self(this);
  _refreshing = true;
  std::optional<Completion> serving;
  for (;;) {
    auto once = _refreshOnce();
    co_await std::move(once);
    // Comes before the check on self: this completion has left the member, so the destructor
    // cannot finish it and its waiters would hang.
    if (serving) serving->finish();
    if (!self) co_return;
    if (!_nextRefresh) break;
    // Taken out before the next fetch, so callers arriving during that one get a completion of
    // their own. A moved-from optional still holds a value, hence the reset.
    serving = std::move(_nextRefresh);
    _nextRefresh.reset();
  }
  _refreshing = false;
}

// Builds both lists in locals and replaces the members only once the whole answer is read. A
// failed fetch therefore keeps the old lists and sets lastError, while being signed out empties
// them.
QCoro::Task<> RemoteControl::_refreshOnce() {
  QPointer<RemoteControl> self(this);
  if (_account.signedIn()) {
    bool good = false;
    try {
      auto sending = _http.send(_request("GET", QStringLiteral("/remote/devices"), kRequestDeadline));
      const HttpResponse response = co_await std::move(sending);
      if (!self) co_return;
      if (response.status == 200) {
        const Json reply = strictObject(response.body);
        if (const auto me = reply.find("me"); me != reply.end() && !me->is_null()) myId = jsonTextForm(*me);
        QList<RemoteDevice> listed;
        if (const auto list = reply.find("devices"); list != reply.end() && list->is_array())
          for (const Json& item : *list)
            if (item.is_object()) listed.append(RemoteDevice::fromJson(item));
        QList<RemoteCommand> commands;
        if (const auto list = reply.find("recent"); list != reply.end() && list->is_array())
          for (const Json& item : *list) {
            if (!item.is_object()) continue;
            try {
              commands.append(RemoteCommand::fromJson(item));
            } catch (const JsonFormatError&) {
              // one odd command does not hide the others
            }
          }
        devices = std::move(listed);
        recent = std::move(commands);
        lastError.reset();
        good = true;
      }
    } catch (const std::exception&) {
    }
    if (!self) co_return;
    if (!good) lastError = QStringLiteral("Can't reach your account right now.");
  } else {
    devices.clear();
    recent.clear();
  }
  // Set after a failure too: it means that an attempt has ended, not that the lists are filled.
  loaded = true;
  emit changed();
}

// Gives nothing on success, else a text for the user. The arguments are taken by value because
// they have to survive the waits.
QCoro::Task<std::optional<QString>> RemoteControl::send(RemoteDevice target, QString action, std::optional<Time> at,
                                                        QString text) {
  if (!_account.signedIn()) co_return QStringLiteral("Sign in first (Settings → Account & sync).");
  QPointer<RemoteControl> self(this);
  const Json body{{"to", toUtf8(target.id)},
                  {"action", toUtf8(action)},
                  {"at", at ? at->ms() : std::int64_t(0)},
                  {"text", toUtf8(text)}};
  HttpResponse response;
  try {
    auto sending = _http.send(_request("POST", QStringLiteral("/remote/send"), kRequestDeadline, dumpCompact(body)));
    response = co_await std::move(sending);
  } catch (const std::exception&) {
    co_return QStringLiteral("Couldn't reach your account. Check the internet connection.");
  }
  if (response.status == 200) {
    // Spawned and not awaited, so the caller gets its answer without waiting for the new list.
    if (self) spawn(refresh(), QStringLiteral("remote: refreshing"));
    co_return std::nullopt;
  }
  const Json reply = parseJson(response.body);
  // The server's own explanation is preferred over the bare status code.
  if (reply.is_object())
    if (const auto error = reply.find("error"); error != reply.end()) co_return jsonTextForm(*error);
  co_return QStringLiteral("Couldn't send it (HTTP %1).").arg(response.status);
}

// A position saved for device "a" is not used for "b", which gets 0. A negative or unreadable
// number gives 0 as well.
std::int64_t RemoteControl::_storedPositionFor(const QString& server, const QString& device) const {
  if (!_stored.is_object()) return 0;
  const auto text = [&](const char* key) {
    const auto it = _stored.find(key);
    return it == _stored.end() ? QString() : jsonTextForm(*it);
  };
  if (text("server") != server || text("device") != device) return 0;
  const auto since = _stored.find("since");
  return since == _stored.end() ? 0 : std::max<std::int64_t>(0, jsonWholeNumber(*since).value_or(0));
}

// Awaits the flush, because _receive() relies on the position being written before it runs the
// command.
QCoro::Task<> RemoteControl::_advanceTo(std::int64_t position) {
  _position = position;
  _stored = Json{{"server", toUtf8(_positionServer)}, {"device", toUtf8(_positionDevice)}, {"since", position}};
  _store.write(kDocument, _stored, Duration(0));
  auto flushing = _store.flush();
  co_await std::move(flushing);
}

QCoro::Task<> RemoteControl::_receive() {
  QPointer<RemoteControl> self(this);
  {
    // Read before the first poll, as otherwise the inbox would be asked from 0 again after each
    // start.
    auto reading = _store.read(kDocument, Store::Shape::Object);
    Json stored = co_await std::move(reading);
    if (!self) co_return;
    _stored = std::move(stored);
  }
  Duration backOff = kFirstBackOff;
  for (;;) {
    if (!_account.signedIn()) {
      co_await delay(kSignedOutWait);
      if (!self) co_return;
      continue;
    }
    bool failed = false;
    bool unauthorized = false;
    try {
      if (!myId) {
        // Forced, because an unchanged announcement would be skipped and bring no id.
        auto announcing = hello(true);
        co_await std::move(announcing);
        if (!self) co_return;
        // Caught below and counted as a failure, so the next attempt comes after the back-off.
        if (!myId) throw std::runtime_error("this device's id is not known yet");
      }
      // The position belongs to one server and one device: another starts at 0.
      const QString server = _account.server();
      if (server != _positionServer || *myId != _positionDevice) {
        _positionServer = server;
        _positionDevice = *myId;
        _position = _storedPositionFor(server, *myId);
        // The ids seen so far belong to the previous server or device and could match unrelated
        // commands.
        _seen.clear();
      }
      // A long poll: the server may hold the request for up to 25 seconds, and after a good answer
      // the next poll follows without a pause.
      const QString path = QStringLiteral("/remote/inbox?since=%1&wait=25").arg(_position);
      auto polling = _http.send(_request("GET", path, kInboxDeadline));
      const HttpResponse response = co_await std::move(polling);
      if (!self) co_return;
      if (response.status == 401) {
        unauthorized = true;
      } else if (response.status != 200) {
        failed = true;
      } else {
        const Json reply = strictObject(response.body);
        std::int64_t serverNow = now().ms();
        // The server's clock is used to judge a command's age. The local clock stands in when
        // "now" is missing or not a whole number.
        if (const auto it = reply.find("now"); it != reply.end())
          serverNow = clampMs(jsonWholeNumber(*it).value_or(serverNow));
        const auto list = reply.find("commands");
        if (list != reply.end() && !list->is_null() && !list->is_array())
          throw JsonFormatError("The inbox's commands are not a list.");
        const Json commands = list == reply.end() || list->is_null() ? Json::array() : *list;
        // Everything up to the position was taken before, in this run or an earlier one.
        const std::int64_t taken = _position;
        for (const Json& item : commands) {
          if (!item.is_object()) continue;
          RemoteCommand command = RemoteCommand::fromJson(item);
          // On disk before the command runs, so no restart runs it again.
          if (command.id > _position) {
            // Done before the checks below, so commands that are skipped also move the position
            // and are not asked for again.
            auto saving = _advanceTo(command.id);
            co_await std::move(saving);
            if (!self) co_return;
          }
          // _seen catches an id that appears twice in one batch, since both copies are above the
          // position taken at its start.
          if (command.id <= taken || _seen.contains(command.id)) continue;
          // Only what is still waiting, and only what is addressed to this device.
          if (command.status != u"pending") continue;
          // Compared again for each command, as a refresh or an announcement can set myId during
          // the waits.
          if (myId && command.to != *myId) continue;
          _seen.insert(command.id);
          auto handling = _handle(std::move(command), serverNow);
          // Awaited, so commands run one after another and the next poll starts only when this one
          // has been reported and followed up.
          co_await std::move(handling);
          if (!self) co_return;
        }
        backOff = kFirstBackOff;
      }
    } catch (...) {
      // Just a flag, because co_await is not allowed inside a handler; the waiting is done below.
      failed = true;
    }
    if (!self) co_return;
    if (unauthorized) {
      // A fixed wait that leaves the back-off as it was.
      co_await delay(kUnauthorizedWait);
      if (!self) co_return;
    } else if (failed) {
      co_await delay(backOff);
      if (!self) co_return;
      // Repeated failures wait 5, 10, 20, 40 and then 60 seconds, until a poll that succeeds
      // resets this to 5.
      backOff = std::min<Duration>(backOff * 2, kLongestBackOff);
    }
  }
}

// Picks one outcome, reports it, then runs its follow-up. A command without a time has to be at
// most 180 seconds old: one created 200 seconds ago is answered "expired" and not run. One with a
// time skips that test, because onCommand judges the time itself.
QCoro::Task<> RemoteControl::_handle(RemoteCommand command, std::int64_t serverNow) {
  QPointer<RemoteControl> self(this);
  RemoteOutcome outcome;
  if (!_state.settings().remoteAllow) {
    outcome = {QStringLiteral("Remote control is switched off on ") + name() + QStringLiteral("."),
               QStringLiteral("refused"), {}};
  } else if (command.at != 0 || serverNow - command.created.ms() <= kFreshMs) {
    std::exception_ptr failure;
    try {
      // A throw from the call itself and one during the await both end up as a "failed" outcome.
      auto running = onCommand(command);
      outcome = co_await std::move(running);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return;
    // Replaces the whole outcome, so a failed command has no follow-up.
    if (failure) outcome = {failureText(failure), QStringLiteral("failed"), {}};
  } else {
    outcome = {name() + QStringLiteral(" was offline when it was sent, so it was skipped."), QStringLiteral("expired"), {}};
  }
  auto reporting = _result(command.id, outcome.status, outcome.message);
  // Awaited before the follow-up, which may put the computer to sleep and cut the connection.
  co_await std::move(reporting);
  if (!self) co_return;
  // A changed power timer reaches the other devices.
  spawn(hello(), QStringLiteral("remote: announcing"));
  if (outcome.then) {
    auto following = outcome.then();
    co_await std::move(following);
  }
}

// Gives up quietly after three tries, at worst about 36 seconds: three times a 10-second deadline
// and a 2-second pause. The command does not run again then, as its position was saved beforehand.
QCoro::Task<> RemoteControl::_result(std::int64_t id, QString status, QString message) {
  QPointer<RemoteControl> self(this);
  const std::string body =
      dumpCompact(Json{{"id", id}, {"status", toUtf8(status)}, {"message", toUtf8(message)}});
  for (int attempt = 0; attempt < kResultTries; ++attempt) {
    try {
      auto posting = _http.send(_request("POST", QStringLiteral("/remote/result"), kResultDeadline, body));
      const HttpResponse response = co_await std::move(posting);
      // A 404 ends the tries like a success, while other statuses are tried again.
      if (response.status == 200 || response.status == 404) co_return;
    } catch (const std::exception&) {
    }
    if (!self) co_return;
    co_await delay(kResultRetryWait);
    if (!self) co_return;
  }
}

}  // namespace mp
