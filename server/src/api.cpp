/*
 * Answers HTTP requests with HTML sign-in pages for a browser and JSON for devices. handle wraps a
 * request in a Call; route applies a rate limit, checks the bearer token where one is needed and
 * picks a handler. Handlers check the body, run the store's blocking calls on pool_ through
 * onPool, and build the reply from the outcome. Requests that wait for news share longPoll, which
 * sleeps on hub_ between looks at the database. A sign-in has three steps tied together by the
 * digest of one state text: startPage records it, startSubmit approves it after the password
 * check, and poll collects the token.
 */
#include "api.h"

#include "on_pool.h"
#include "secrets.h"
#include "sign_in_page.h"

#include <chrono>

namespace mps {
namespace {

// The limit bodyLimit gives to routes without one of their own: 65,536 bytes.
constexpr std::size_t smallBody = 64 * 1024;
constexpr std::size_t phoneBody = 6 * 1024 * 1024;   // a notification may carry a picture
// 32 MiB shared by 1,500 changes leaves about 22,000 bytes for a record on average. Raising
// maxSyncChanges without this limit shrinks that share.
constexpr std::size_t syncBody = 32 * 1024 * 1024;   // up to 1,500 whole records
// Upper bound of the `wait` query value in longPoll, so wait=90 is held for 25 seconds.
constexpr int maxWaitSeconds = 25;
// Deeper bodies are refused: copying and writing JSON recurse once per level.
constexpr int maxJsonDepth = 256;

const char* const calendarsMissing = "Google calendars are not connected on this server.";
const char* const tooMany = "Too many requests. Try again in a minute.";

// Wall-clock time, because it is stored and compared across requests. Deadlines inside one request
// use the steady clock instead, which a change of the system time can't move.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Pages may use inline styles and post forms back to this server; scripts, images and framing are
// shut out by the policy. They are not cached because the sign-in form carries the state of one
// sign-in.
Response htmlResponse(http::status status, std::string body) {
  Response res{status, 11};
  res.set(http::field::content_type, "text/html; charset=utf-8");
  res.set(http::field::cache_control, "no-store");
  res.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
  res.set("X-Content-Type-Options", "nosniff");
  res.body() = std::move(body);
  res.prepare_payload();
  return res;
}

Response error(http::status status, const std::string& sentence) { return jsonResponse(status, {{"error", sentence}}); }

// Used both when one address opens too many pages and when the store has too many sign-ins
// waiting. It is a page rather than JSON because a browser shows it.
Response tooManySignIns() {
  return htmlResponse(http::status::too_many_requests,
                      signInOutcome("Too many sign-ins at once", "Wait a few minutes, then start the sign-in again from Mirel Pindle."));
}

// A whole number from a query value; `fallback` when it is missing or unreadable.
std::int64_t queryNumber(const std::map<std::string, std::string>& query, const std::string& name, std::int64_t fallback) {
  // stoll stops at the first character it can't read, so the count of used characters is compared
  // with the whole length: "12abc" uses 2 of 5 and gives the fallback. Text without digits and
  // numbers out of range make it throw, which ends in the fallback too.
  auto found = query.find(name);
  if (found == query.end()) return fallback;
  try {
    std::size_t used = 0;
    std::int64_t n = std::stoll(found->second, &used);
    return used == found->second.size() ? n : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

// Accepts an id or time written as a number or as text, since hello sends the device id out as
// text. 12, 12.9 and "12" all give 12; "12x", true and null give none.
std::optional<std::int64_t> jsonInteger(const Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) return std::int64_t(value.get<double>());
  if (value.is_string()) {
    try {
      std::size_t used = 0;
      auto text = value.get<std::string>();
      std::int64_t n = std::stoll(text, &used);
      if (used == text.size()) return n;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

// A missing member and one that isn't a string both read as empty text, so callers check for empty
// once and cover both.
std::string textOf(const Json& object, const char* name) {
  auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

Response jsonResponse(http::status status, const Json& body) {
  Response res{status, 11};
  res.set(http::field::content_type, "application/json; charset=utf-8");
  res.set(http::field::cache_control, "no-store");
  // The replace handler puts a substitute character where text isn't valid UTF-8. The default
  // handler would throw, and one bad string in a stored record would turn the whole reply into an
  // error.
  res.body() = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  res.prepare_payload();
  return res;
}

// One request and what was read out of it. It lives in the frame of handle until the reply is
// ready, so the handlers may keep references to it across their suspensions. `now` is read once,
// so the steps of a request agree on the time.
struct Api::Call {
  Request request;
  std::string peer;
  std::string path;
  std::map<std::string, std::string> query;
  std::int64_t now = nowMs();
  // The body as a JSON object; none (after answering 400) when it is not one.
  std::optional<Json> object() const {
    // Returning false from the callback merely drops the part that is too deep, and the parser
    // goes on. Without this flag, a body nested 300 levels would be accepted with a piece silently
    // missing.
    bool tooDeep = false;
    auto value = Json::parse(
        request.body(),
        [&tooDeep](int depth, Json::parse_event_t, Json&) {
          if (depth <= maxJsonDepth) return true;
          tooDeep = true;
          return false;
        },
        false);
    if (tooDeep || value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
  }
};

// perAccount_ counts requests that came with a valid token, perAddress_ those on the paths that
// need none. The three sign-in limiters count over 900 seconds, 15 minutes. An address may open
// three times as many sign-in pages as it may try passwords: with signInTries at 5 that is 15
// pages. The store, hub, pool and config are held by reference and must outlive this object.
Api::Api(AccountStore& store, WakeHub& hub, asio::thread_pool& pool, const ServerConfig& config, GoogleBridge* bridge)
    : store_(store),
      hub_(hub),
      pool_(pool),
      config_(config),
      bridge_(bridge),
      perAccount_(config.requestsPerMinute, std::chrono::seconds(60)),
      perAddress_(config.requestsPerMinute, std::chrono::seconds(60)),
      signInByAccount_(config.signInTries, std::chrono::seconds(900)),
      signInByAddress_(config.signInTries, std::chrono::seconds(900)),
      startsByAddress_(config.signInTries * 3, std::chrono::seconds(900)),
      checks_(2, 32) {}

// The method is looked at first, so GET /sync gets 0 like other requests whose handlers read no
// body. The query is cut off before comparing, so "/sync?x=1" still gets the sync limit. A new
// route with large bodies needs a line here, or it gets smallBody.
std::size_t Api::bodyLimit(http::verb method, std::string_view target) const {
  auto path = target.substr(0, target.find('?'));
  if (method == http::verb::get || method == http::verb::delete_ || method == http::verb::head) return 0;
  if (path == "/sync") return syncBody;
  if (path == "/phone/notify") return phoneBody;
  return smallBody;
}

// The last stop for exceptions of the handlers. route is awaited inside the try, rather than its
// awaitable being returned, so that `call` stays alive and a throw after a suspension is still
// caught here.
asio::awaitable<Response> Api::handle(Request request, std::string peer) {
  Call call{std::move(request), std::move(peer), {}, {}};
  std::string_view target = call.request.target();
  auto q = target.find('?');
  call.path = std::string(target.substr(0, q));
  // Without a '?' the query map stays empty, and substr(0, npos) above has already taken the whole
  // target as the path.
  if (q != std::string_view::npos) call.query = parsePairs(target.substr(q + 1), true);
  try {
    co_return co_await route(call);
  } catch (const std::exception&) {
    // The cause stays out of the reply; bodies and tokens stay out of the log.
    co_return error(http::status::internal_server_error, "Something went wrong on the server. Try again.");
  }
}

// Turns the bearer token into the account and device behind it, or none. The store is asked by the
// token's digest, so the token itself goes no further than this method.
asio::awaitable<std::optional<Caller>> Api::authenticate(Call& call) {
  auto header = call.request[http::field::authorization];
  // "Bearer " has 7 characters, so a header of 7 or fewer has no token after it. The length test
  // comes first and also covers a missing header, which reads as empty.
  if (header.size() <= 7 || header.substr(0, 7) != "Bearer ") co_return std::nullopt;
  std::string hash = digest(header.substr(7));
  std::int64_t now = call.now;
  auto work = [this, hash, now] { return store_.authenticate(hash, now); };
  co_return co_await onPool(pool_, std::move(work));
}

// The order decides what a caller sees: sign-in and open calendar paths first, as they carry no
// token, then 404 for unknown paths, 401 for a bad token, 429 for the account's limit, and 405 for
// a wrong method.
asio::awaitable<Response> Api::route(Call& call) {
  const auto method = call.request.method();
  const std::string& path = call.path;
  using V = http::verb;

  if (path == "/auth/google/start" || path == "/auth/poll") {
    if (!perAddress_.allow("a:" + call.peer)) co_return error(http::status::too_many_requests, tooMany);
    if (path == "/auth/poll" && method == V::post) co_return co_await poll(call);
    if (path == "/auth/google/start" && method == V::get) {
      // Opening a page costs a row in the store, so it has a stricter count of its own on top of
      // the general one. Submitting the form is counted inside startSubmit.
      if (!startsByAddress_.take(call.peer)) co_return tooManySignIns();
      co_return co_await startPage(call);
    }
    if (path == "/auth/google/start" && method == V::post) co_return co_await startSubmit(call);
    co_return error(http::status::method_not_allowed, "Not allowed.");
  }

  // A browser coming back from Google, or a calendar program reading a feed, can't send a bearer
  // token, so these paths go to the bridge before the token check. Without a bridge they fall
  // through: a feed path ends in 404, and the two others need a token and then get 501.
  if (bridge_ && GoogleBridge::isOpenPath(path)) {
    if (!perAddress_.allow("a:" + call.peer)) co_return error(http::status::too_many_requests, tooMany);
    BridgeCall open{method, path, call.query, {}, call.now};
    co_return co_await bridge_->open(open);
  }

  // Paths that need a token, with the one method each takes. A path added here also needs a branch
  // below: one without it would reach phoneCommand, which is the last return.
  static const std::map<std::string, V> routes = {
      {"/auth/signout", V::post},      {"/account", V::delete_},        {"/me", V::get},
      {"/sync", V::post},              {"/remote/hello", V::post},      {"/remote/devices", V::get},
      {"/remote/send", V::post},       {"/remote/inbox", V::get},       {"/remote/result", V::post},
      {"/phone/feed", V::get},         {"/phone/command", V::post},     {"/phone/notify", V::post},
      {"/phone/remove", V::post},      {"/phone/commands", V::get},
  };
  // rfind with position 0 tests the beginning alone, so this is a prefix check. The bridge has its
  // own table for what follows the prefix and answers 404 and 405 itself.
  const bool calendar = path.rfind("/calendar/google/", 0) == 0;
  auto found = routes.find(path);
  if (found == routes.end() && !calendar) co_return error(http::status::not_found, "Not found.");

  auto caller = co_await authenticate(call);
  if (!caller) co_return error(http::status::unauthorized, "Sign in again.");
  if (!perAccount_.allow(std::to_string(caller->account))) co_return error(http::status::too_many_requests, tooMany);
  if (calendar && !bridge_) co_return error(http::status::not_implemented, calendarsMissing);
  if (calendar) {
    BridgeCall bridgeCall{method, path, call.query, call.request.body(), call.now};
    // The bridge takes the account by reference, so it needs a named value that lives in this
    // frame until the call is over.
    const std::int64_t account = caller->account;
    co_return co_await bridge_->handle(bridgeCall, account);
  }
  if (found->second != method) co_return error(http::status::method_not_allowed, "Not allowed.");

  const Caller who = *caller;
  if (path == "/auth/signout") {
    auto work = [this, who] { store_.signOut(who); };
    co_await onPool(pool_, std::move(work));
    co_return jsonResponse(http::status::ok, {{"ok", true}});
  }
  if (path == "/account") {
    // Google's grants are revoked first: once the account is gone nothing could reach them.
    if (bridge_) co_await bridge_->forgetAccount(who.account);
    // If forgetAccount throws, this is not reached: the account stays and the deletion can be
    // asked for again.
    auto work = [this, who] { store_.deleteAccount(who.account); };
    co_await onPool(pool_, std::move(work));
    co_return jsonResponse(http::status::ok, {{"ok", true}});
  }
  if (path == "/me") {
    auto work = [this, who] { return store_.me(who); };
    co_return jsonResponse(http::status::ok, co_await onPool(pool_, std::move(work)));
  }
  if (path == "/sync") co_return co_await sync(call, who);
  if (path == "/remote/hello") co_return co_await hello(call, who);
  if (path == "/remote/devices") {
    std::int64_t now = call.now;
    auto work = [this, who, now] { return store_.remoteDevices(who, now); };
    co_return jsonResponse(http::status::ok, co_await onPool(pool_, std::move(work)));
  }
  if (path == "/remote/send") co_return co_await send(call, who);
  if (path == "/remote/result") co_return co_await result(call, who);
  if (path == "/remote/inbox") {
    // `since` is the position the device has already seen. Left out or unreadable it is 0, which
    // asks from the beginning.
    std::int64_t since = queryNumber(call.query, "since", 0);
    std::function<Json()> fetch = [this, who, since] { return Json{{"commands", store_.inbox(who, since)}}; };
    co_return co_await longPoll(call, who, "inbox", fetch, "commands");
  }
  if (path == "/phone/feed") {
    // The standing notifications are answered at once and ignore `wait` and `since`. Another
    // value, such as latest=0, falls through to the long poll.
    if (call.query.count("latest") && call.query["latest"] == "1") {
      auto work = [this, who] { return store_.phoneFeed(who, 0, true); };
      co_return jsonResponse(http::status::ok, co_await onPool(pool_, std::move(work)));
    }
    std::int64_t since = queryNumber(call.query, "since", 0);
    // longPoll calls this once per round, so it captures values rather than results and reads the
    // database anew each time.
    std::function<Json()> fetch = [this, who, since] { return store_.phoneFeed(who, since, false); };
    co_return co_await longPoll(call, who, "feed", fetch, "items");
  }
  if (path == "/phone/commands") {
    std::int64_t since = queryNumber(call.query, "since", 0);
    std::function<Json()> fetch = [this, who, since] { return store_.phoneCommands(who, since); };
    co_return co_await longPoll(call, who, "phone", fetch, "commands");
  }
  if (path == "/phone/notify") co_return co_await phoneNotify(call, who);
  if (path == "/phone/remove") co_return co_await phoneRemove(call, who);
  co_return co_await phoneCommand(call, who);
}

// Records a waiting sign-in under the digest of the device's state and shows the password form.
// The raw state goes into the form, so that startSubmit gets it back and arrives at the same
// digest.
asio::awaitable<Response> Api::startPage(Call& call) {
  std::string state = call.query["state"], device = call.query["device"];
  if (state.empty() || state.size() > 200 || device.size() > 200)
    co_return htmlResponse(http::status::bad_request,
                           signInOutcome("This link can't be used", "Start the sign-in again from Mirel Pindle."));
  device = validUtf8(device);
  std::string hash = digest(state);
  std::int64_t now = call.now;
  auto work = [this, hash, device, now] { return store_.beginSignIn(hash, device, now); };
  if (!co_await onPool(pool_, std::move(work))) co_return tooManySignIns();
  co_return htmlResponse(http::status::ok, signInForm(state, device, ""));
}

// Checks the e-mail address and password typed into the form and, when they are right, approves
// the sign-in the state belongs to. The token is not shown here; the device fetches it through
// poll.
asio::awaitable<Response> Api::startSubmit(Call& call) {
  auto form = parsePairs(call.request.body(), true);
  std::string state = form["state"], email = form["email"], password = form["password"];
  std::string device = utf8Prefix(form["device"], 200);
  email = validUtf8(email);
  if (state.empty() || state.size() > 200)
    co_return htmlResponse(http::status::bad_request,
                           signInOutcome("This link can't be used", "Start the sign-in again from Mirel Pindle."));
  for (auto& c : email) c = char(std::tolower(static_cast<unsigned char>(c)));
  // A try is counted before the slow check, so tries sent at once can't all be checked;
  // only wrong passwords keep theirs, so a household can link its devices one after another.
  const std::string peer = call.peer;
  // The && keeps the account's counter untouched when the address has no tries left. In the
  // opposite case, address allowed and account refused, the address gets its try back below.
  const bool addressTry = signInByAddress_.take(peer), accountTry = addressTry && signInByAccount_.take(email);
  if (!accountTry) {
    if (addressTry) signInByAddress_.refund(peer);
    co_return htmlResponse(http::status::too_many_requests,
                           signInForm(state, device, "Too many attempts. Wait a few minutes and try again."));
  }
  auto find = [this, email] { return store_.findLogin(email); };
  auto login = co_await onPool(pool_, std::move(find));
  // Hashing is costly, so the number of checks under way is bounded. A request turned away here
  // had no password checked and gets both tries back.
  if (!checks_.admit()) {
    signInByAddress_.refund(peer);
    signInByAccount_.refund(email);
    co_return htmlResponse(http::status::too_many_requests,
                           signInForm(state, device, "Too many attempts. Wait a few minutes and try again."));
  }
  // Hashing runs on threads of its own, so database work never waits behind it.
  std::string pw = password, hash = login ? login->passwordHash : checks_.standIn();
  auto check = [this, hash, pw] {
    // Gives the place taken by admit() back when the hashing ends, also when verifyPassword
    // throws. Missing it would use up a place for good.
    struct Done {
      PasswordChecks& checks;
      ~Done() { checks.done(); }
    } done{checks_};
    return verifyPassword(hash, pw);
  };
  const bool right = co_await onPool(checks_.pool(), std::move(check)) && login;
  if (!right)
    co_return htmlResponse(http::status::unauthorized,
                           signInForm(state, device, "That e-mail address and password don't match an account."));
  signInByAddress_.refund(peer);
  signInByAccount_.refund(email);
  std::string stateHash = digest(state);
  std::int64_t now = call.now, id = login->account;
  auto approve = [this, stateHash, id, now] { return store_.approveSignIn(stateHash, id, now); };
  auto approval = co_await onPool(pool_, std::move(approve));
  // An unknown state and one that has run out get the same page, since starting again is the
  // remedy for both.
  if (approval == Approval::approved)
    co_return htmlResponse(http::status::ok,
                           signInOutcome("You're signed in", "Go back to Mirel Pindle; you can close this page."));
  co_return htmlResponse(http::status::gone, signInOutcome("This sign-in has expired",
                                                           "Start the sign-in again from Mirel Pindle."));
}

// The device asks here again and again with its state: 202 while the page is still open, 410 once
// the sign-in is gone, and 200 with the token and user when it was approved.
asio::awaitable<Response> Api::poll(Call& call) {
  auto body = call.object();
  std::string state = body ? textOf(*body, "state") : std::string();
  if (state.empty() || state.size() > 200) co_return error(http::status::bad_request, "Sign-in failed. Try again.");
  std::string hash = digest(state);
  std::int64_t now = call.now;
  auto work = [this, hash, now] { return store_.pollSignIn(hash, now); };
  auto outcome = co_await onPool(pool_, std::move(work));
  switch (outcome.kind) {
    case SignInPoll::Kind::pending: co_return jsonResponse(http::status::accepted, {{"status", "pending"}});
    case SignInPoll::Kind::gone: co_return error(http::status::gone, "The sign-in timed out. Try again.");
    case SignInPoll::Kind::done: break;
  }
  co_return jsonResponse(http::status::ok,
                         {{"token", outcome.token}, {"user", {{"email", outcome.email}, {"name", outcome.name}}}});
}

// Checks the whole list before anything reaches the store, so one bad change refuses the request
// and nothing of it is kept.
asio::awaitable<Response> Api::sync(Call& call, const Caller& caller) {
  auto body = call.object();
  if (!body) co_return error(http::status::bad_request, "The request is not a JSON object.");
  std::int64_t since = 0;
  if (body->contains("since")) {
    auto n = jsonInteger((*body)["since"]);
    if (!n || *n < 0) co_return error(http::status::bad_request, "\"since\" must be a position.");
    since = *n;
  }
  // The conditional yields a copy of the list or a new empty one, and the reference keeps that
  // temporary alive to the end of the method.
  const Json& list = body->contains("changes") ? (*body)["changes"] : Json::array();
  if (!list.is_array()) co_return error(http::status::bad_request, "\"changes\" must be a list.");
  if (list.size() > maxSyncChanges)
    co_return error(http::status::payload_too_large, "At most 1,500 changes go in one request.");
  std::vector<SyncChange> changes;
  changes.reserve(list.size());
  for (const auto& item : list) {
    if (!item.is_object()) co_return error(http::status::bad_request, "A change is not an object.");
    SyncChange change;
    change.c = textOf(item, "c");
    change.id = textOf(item, "id");
    // A change without "u" takes the time of the request. One whose "u" is there but unreadable,
    // such as null, has no value and is refused below.
    auto u = item.contains("u") ? jsonInteger(item["u"]) : std::optional<std::int64_t>(call.now);
    // Being marked deleted outweighs a record: with "d": true a "data" member is ignored and
    // change.data stays none, which is how the store knows a deletion.
    bool deleted = item.contains("d") && item["d"] == true;
    bool hasData = item.contains("data") && item["data"].is_object();
    if (change.c.empty() || change.id.empty() || !u || (!deleted && !hasData))
      co_return error(http::status::bad_request, "A change lacks its collection, id, time or record.");
    change.u = *u;
    if (!deleted) change.data = item["data"].dump(-1, ' ', false, Json::error_handler_t::replace);
    changes.push_back(std::move(change));
  }
  // The list is moved into the task, as it can hold up to 32 MiB of records.
  auto work = [this, caller, since, changes = std::move(changes)] { return store_.sync(caller, since, changes); };
  co_return jsonResponse(http::status::ok, co_await onPool(pool_, std::move(work)));
}

// Builds the device's announcement from known members with the expected types. Others are dropped
// without an error, so a program that announces more can still sign on.
asio::awaitable<Response> Api::hello(Call& call, const Caller& caller) {
  auto body = call.object();
  if (!body) co_return error(http::status::bad_request, "The request is not a JSON object.");
  Json kept = Json::object();
  for (const char* text : {"name", "platform", "version"})
    if (body->contains(text) && (*body)[text].is_string()) kept[text] = utf8Prefix((*body)[text].get<std::string>(), 200);
  if (body->contains("can") && (*body)["can"].is_array()) {
    Json can = Json::array();
    // Entries that aren't strings are skipped and don't count; after 64 kept ones the rest is
    // dropped.
    for (auto& action : (*body)["can"])
      if (action.is_string() && can.size() < 64) can.push_back(action);
    kept["can"] = std::move(can);
  }
  if (body->contains("allow") && (*body)["allow"].is_boolean()) kept["allow"] = (*body)["allow"];
  if (body->contains("state") && (*body)["state"].is_object()) kept["state"] = (*body)["state"];
  std::string text = kept.dump(-1, ' ', false, Json::error_handler_t::replace);
  auto work = [this, caller, text] { store_.hello(caller, text); };
  co_await onPool(pool_, std::move(work));
  co_return jsonResponse(http::status::ok, {{"id", std::to_string(caller.device)}});
}

// Queues an action for another device of the same account and returns the command's id, under
// which that device later reports its result.
asio::awaitable<Response> Api::send(Call& call, const Caller& caller) {
  auto body = call.object();
  if (!body) co_return error(http::status::bad_request, "The request is not a JSON object.");
  auto to = body->contains("to") ? jsonInteger((*body)["to"]) : std::nullopt;
  std::string action = textOf(*body, "action"), text = textOf(*body, "text");
  if (action.empty() || action.size() > 64) co_return error(http::status::bad_request, "Say what the device should do.");
  if (text.size() > 4000) co_return error(http::status::payload_too_large, "The message is too long.");
  auto at = body->contains("at") ? jsonInteger((*body)["at"]) : std::nullopt;
  // A missing, zero or negative "at" becomes 0. A missing or unreadable "to" becomes -1 and is
  // left to the store, whose none for a device not on the account gives the 404.
  std::int64_t when = at && *at > 0 ? *at : 0, now = call.now, target = to.value_or(-1);
  auto work = [this, caller, target, action, when, text, now] {
    return store_.send(caller, target, action, when, text, now);
  };
  auto id = co_await onPool(pool_, std::move(work));
  if (!id) co_return error(http::status::not_found, "That device isn't on your account.");
  co_return jsonResponse(http::status::ok, {{"ok", true}, {"id", *id}});
}

// The receiving device reports here how a command went. The status is cut to 32 bytes and the
// message to 4,000 at a character boundary rather than refused.
asio::awaitable<Response> Api::result(Call& call, const Caller& caller) {
  auto body = call.object();
  if (!body) co_return error(http::status::bad_request, "The request is not a JSON object.");
  auto id = body->contains("id") ? jsonInteger((*body)["id"]) : std::nullopt;
  std::string status = utf8Prefix(textOf(*body, "status"), 32), message = utf8Prefix(textOf(*body, "message"), 4000);
  if (status.empty()) co_return error(http::status::bad_request, "A result needs a status.");
  std::int64_t target = id.value_or(-1);
  auto work = [this, caller, target, status, message] { return store_.result(caller, target, status, message); };
  bool found = co_await onPool(pool_, std::move(work));
  if (!found) co_return error(http::status::not_found, "There is no such command for this device.");
  co_return jsonResponse(http::status::ok, {{"ok", true}});
}

// Keeps the whole object the phone sent, unlike hello. The key names the notification for
// phoneRemove and a later dismissal, so one without a key is given one, which is written into the
// stored text and returned to the sender.
asio::awaitable<Response> Api::phoneNotify(Call& call, const Caller& caller) {
  auto body = call.object();
  if (!body) co_return error(http::status::bad_request, "The request is not a JSON object.");
  if (textOf(*body, "title").empty() && textOf(*body, "text").empty())
    co_return error(http::status::bad_request, "A notification needs a title or a text.");
  std::string key = textOf(*body, "key");
  if (key.empty()) key = "n" + randomToken().substr(0, 16);
  (*body)["key"] = key;
  std::string data = body->dump(-1, ' ', false, Json::error_handler_t::replace);
  std::int64_t now = call.now;
  auto work = [this, caller, key, data, now] { store_.phoneNotify(caller, key, data, now); };
  co_await onPool(pool_, std::move(work));
  co_return jsonResponse(http::status::ok, {{"ok", true}, {"key", key}});
}

asio::awaitable<Response> Api::phoneRemove(Call& call, const Caller& caller) {
  auto body = call.object();
  if (!body) co_return error(http::status::bad_request, "The request is not a JSON object.");
  std::string key = textOf(*body, "key");
  std::int64_t now = call.now;
  // Without a key there is nothing to remove, and the answer is still ok.
  if (!key.empty()) {
    auto work = [this, caller, key, now] { store_.phoneRemove(caller, key, now); };
    co_await onPool(pool_, std::move(work));
  }
  co_return jsonResponse(http::status::ok, {{"ok", true}});
}

asio::awaitable<Response> Api::phoneCommand(Call& call, const Caller& caller) {
  auto body = call.object();
  if (!body) co_return error(http::status::bad_request, "The request is not a JSON object.");
  std::string action = textOf(*body, "action"), key = textOf(*body, "key");
  if (!(action == "dismissAll" || (action == "dismiss" && !key.empty())))
    co_return error(http::status::bad_request, "The phone can dismiss one notification by its key, or all of them.");
  // A key sent along with dismissAll has no meaning and must not reach the store.
  if (action == "dismissAll") key.clear();
  std::int64_t now = call.now;
  auto work = [this, caller, action, key, now] { store_.phoneCommand(caller, action, key, now); };
  co_await onPool(pool_, std::move(work));
  co_return jsonResponse(http::status::ok, {{"ok", true}});
}

// Answers as soon as the list has something, or with an empty one when the time is up. `channel`
// must be the name the store passes to its wake function, or the wait would last to the deadline.
asio::awaitable<Response> Api::longPoll(Call& call, const Caller& caller, const char* channel,
                                        const std::function<Json()>& fetch, const char* list) {
  // Without `wait` the deadline is now, so the list is fetched once and returned even when empty.
  // A negative value counts as 0.
  auto seconds = std::clamp<std::int64_t>(queryNumber(call.query, "wait", 0), 0, maxWaitSeconds);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // Held polls are counted per account. A refused hold must not be released, so Release is created
  // after this test; from there it gives the place back on each way out, exceptions included.
  if (!hub_.hold(caller.account, config_.heldPolls))
    co_return error(http::status::too_many_requests, "Too many requests are waiting for this account.");
  struct Release {
    WakeHub& hub;
    std::int64_t account;
    ~Release() { hub.release(account); }
  } release{hub_, caller.account};
  const std::string key = channel;
  for (;;) {
    // Read before the fetch. If something is committed just after the fetch looked, the generation
    // has moved past `seen` and the wait can tell. Read after the fetch, that wake would count as
    // known although its data was not in the reply.
    auto seen = hub_.generation(caller.account, key);
    Json reply = co_await onPool(pool_, fetch);
    if (std::string_view(channel) == "inbox") reply["now"] = nowMs();
    // When the server is stopping, waiting polls are let go with what they have, so shutdown
    // doesn't wait out their deadlines.
    if (!reply[list].empty() || hub_.stopping() || std::chrono::steady_clock::now() >= deadline)
      co_return jsonResponse(http::status::ok, reply);
    co_await hub_.wait(caller.account, key, seen, deadline);
  }
}

}  // namespace mps
