/*
 * Plays Google's sign-in, token, revoke and calendar services on a loopback port, from a thread of
 * its own. Consent hands out a code, the code buys an access and a refresh token, and the access
 * token opens the calendar calls. Sessions and test methods share one State under its mutex.
 * Requests that break the expected form are recorded as faults besides being refused, so a test
 * can check at its end that there were none.
 */
#include "fake_google.h"

#include "http_types.h"
#include "web_fetch.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <sodium.h>

#include <mutex>
#include <set>
#include <thread>

namespace mpt {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Json = nlohmann::json;

namespace {

std::string fakeBase64url(const std::string& bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  // The encoded length includes the closing NUL that libsodium writes. A 32-byte digest gives 44,
  // of which 43 characters are text.
  text.resize(text.size() - 1);
  return text;
}

// Computes the PKCE "S256" challenge: the base64url form of the raw digest bytes, not of their
// hexadecimal text.
std::string fakeChallenge(const std::string& verifier) {
  unsigned char out[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size());
  return fakeBase64url(std::string(reinterpret_cast<char*>(out), sizeof out));
}

using Answer = http::response<http::string_body>;

// The 11 is Beast's way of writing HTTP/1.1. prepare_payload sets the length from the body, so it
// has to follow the dump.
Answer fakeJson(int status, const Json& body) {
  Answer res{http::status(status), 11};
  res.set(http::field::content_type, "application/json; charset=UTF-8");
  res.body() = body.dump();
  res.prepare_payload();
  return res;
}

}  // namespace

// Holds the whole fake, shared by the owner, the thread and each session. The handler methods
// don't lock: fakeSession holds the mutex while it calls them, and locking again inside one would
// deadlock.
struct FakeGoogle::State {
  struct Calendar {
    std::string owner;
    Json entry;
    std::string zone;
    std::vector<Json> events;
  };
  struct Code {
    std::string subject, email, challenge, redirect, scope;
  };
  struct Access {
    std::string subject, scope;
    bool expired = false;
  };
  struct Refresh {
    std::string subject, scope;
    bool revoked = false;
  };

  mutable std::mutex mutex;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::thread thread;
  int port = 0;

  std::string consentSubject, consentEmail;
  bool consentEvents = true;
  std::map<std::string, Calendar> calendars;  // by id
  // The map sorts by id, so this list keeps the order in which the calendars were added, which is
  // the order they are listed in.
  std::vector<std::string> calendarOrder;
  std::map<std::string, Code> codes;
  std::map<std::string, Access> access;
  std::map<std::string, Refresh> refresh;
  std::vector<std::string> revokedTokens, refreshOrder;
  // The next failCount calendar calls get failStatus; each of them counts down by one.
  int failStatus = 0, failCount = 0;
  bool stallNext = false;
  // Items per page, where 0 leaves the size to the limit of the call itself.
  int page = 0;
  // Any value other than 204 is what a delete answers, and the event then stays in place.
  int deleteStatus = 204;
  int counter = 0;
  std::vector<Seen> seen;
  std::vector<std::string> faults;

  // The counter keeps values distinct within one fake and the port tells fakes running side by
  // side apart, as in "code-1-40001".
  std::string fresh(const std::string& prefix) { return prefix + std::to_string(++counter) + "-" + std::to_string(port); }

  // For requests a correct client would never send. Failures that such a client can meet, for
  // example an expired token, use fakeJson directly and leave no fault behind.
  Answer refuse(const std::string& why, int status = 400) {
    faults.push_back(why);
    return fakeJson(status, {{"error", "bad_request"}, {"error_description", why}});
  }

  // Checks that `got` holds exactly the names of `want` with those values ("*": any non-empty value).
  bool exactly(const std::map<std::string, std::string>& got, const std::map<std::string, std::string>& want,
               const std::string& where) {
    // Stops at the first difference, so one bad request adds one fault and not a list of them.
    for (auto& [name, value] : want) {
      auto found = got.find(name);
      if (found == got.end() || (value == "*" ? found->second.empty() : found->second != value)) {
        faults.push_back(where + ": \"" + name + "\" is " + (found == got.end() ? "missing" : "\"" + found->second + "\""));
        return false;
      }
    }
    // The first pass found everything wanted; this one looks for names that nobody asked for.
    for (auto& [name, value] : got)
      if (!want.count(name)) {
        faults.push_back(where + ": unexpected \"" + name + "\"");
        return false;
      }
    return true;
  }

  // The caller's access, or none with the fault recorded and Google's 401.
  std::optional<Access> bearer(const std::string& authorization, Answer& refused) {
    // A missing bearer prefix is the client's mistake and counts as a fault.
    if (authorization.rfind("Bearer ", 0) != 0) {
      refused = refuse("no bearer token", 401);
      return std::nullopt;
    }
    auto found = access.find(authorization.substr(7));
    // An unknown or expired token gets a plain 401 without a fault, because this is the normal
    // sign for a client to refresh its token.
    if (found == access.end() || found->second.expired) {
      refused = fakeJson(401, {{"error", {{"code", 401}, {"message", "Invalid Credentials"}}}});
      return std::nullopt;
    }
    return found->second;
  }

  // Grants at once, with no page to click: a correct query is answered with a redirect that
  // carries the code. The account and the permissions are whatever consentAs set last.
  Answer consent(const std::map<std::string, std::string>& q) {
    const std::string scope = std::string("openid email ") + readScope + " " + eventsScope;
    if (!exactly(q,
                 {{"client_id", clientId}, {"redirect_uri", "*"}, {"response_type", "code"}, {"scope", scope},
                  {"access_type", "offline"}, {"prompt", "consent"}, {"include_granted_scopes", "true"}, {"state", "*"},
                  {"code_challenge", "*"}, {"code_challenge_method", "S256"}},
                 "consent"))
      return fakeJson(400, {{"error", "invalid_request"}});
    // A SHA-256 digest has 32 bytes, which unpadded base64url writes as 43 characters.
    if (q.at("code_challenge").size() != 43) return refuse("consent: the challenge is no SHA-256");
    std::string code = fresh("code-");
    // The granted scopes differ from the requested text: "email" comes back as a full address, and
    // the events scope is missing if the user didn't allow changes. A client has to read what it
    // was given instead of assuming what it asked for.
    std::string granted = std::string("openid https://www.googleapis.com/auth/userinfo.email ") + readScope +
                          (consentEvents ? std::string(" ") + eventsScope : std::string());
    // The challenge and the redirect address are kept with the code, so that the token call can be
    // held to the same values.
    codes[code] = Code{consentSubject, consentEmail, q.at("code_challenge"), q.at("redirect_uri"), granted};
    Answer res{http::status::found, 11};
    res.set(http::field::location, q.at("redirect_uri") + "?state=" + mps::percentEncode(q.at("state")) +
                                       "&code=" + mps::percentEncode(code) + "&scope=" + mps::percentEncode(granted));
    res.prepare_payload();
    return res;
  }

  // Serves both grants. Only the code exchange asks for a refresh token, and it gets the identity
  // token along with it; a refresh yields just a new access token.
  Answer issue(const std::string& subject, const std::string& email, const std::string& scope, bool withRefresh) {
    std::string token = fresh("ya29.access-");
    access[token] = Access{subject, scope};
    Json reply = {{"access_token", token}, {"expires_in", 3599}, {"scope", scope}, {"token_type", "Bearer"}};
    if (withRefresh) {
      std::string r = fresh("1//refresh-");
      refresh[r] = Refresh{subject, scope};
      refreshOrder.push_back(r);
      reply["refresh_token"] = r;
      Json claims = {{"iss", "https://accounts.google.com"}, {"sub", subject}, {"email", email}, {"email_verified", true}};
      // Has the three dotted parts of a signed token, but the last is a fixed text and not a
      // signature over the others.
      reply["id_token"] = fakeBase64url(R"({"alg":"RS256","typ":"JWT"})") + "." + fakeBase64url(claims.dump()) + ".c2ln";
    }
    return fakeJson(200, reply);
  }

  // Handles the two grant types in turn; anything that isn't a code exchange has to match the
  // refresh form exactly.
  Answer token(const std::string& contentType, const std::string& body) {
    if (contentType != "application/x-www-form-urlencoded") return refuse("token: not a form");
    auto form = mps::parsePairs(body, true);
    if (form["grant_type"] == "authorization_code") {
      if (!exactly(form,
                   {{"code", "*"}, {"client_id", clientId}, {"client_secret", clientSecret}, {"redirect_uri", "*"},
                    {"grant_type", "authorization_code"}, {"code_verifier", "*"}},
                   "token"))
        return fakeJson(400, {{"error", "invalid_request"}});
      auto found = codes.find(form["code"]);
      if (found == codes.end()) return fakeJson(400, {{"error", "invalid_grant"}});
      // Copied because the erase on the next line invalidates the iterator. The code is gone
      // before the verifier is checked, so even a failed exchange uses it up.
      Code code = found->second;
      codes.erase(found);
      if (fakeChallenge(form["code_verifier"]) != code.challenge) return refuse("token: the verifier doesn't match");
      if (form["redirect_uri"] != code.redirect) return refuse("token: another redirect_uri");
      return issue(code.subject, code.email, code.scope, true);
    }
    if (!exactly(form, {{"client_id", clientId}, {"client_secret", clientSecret}, {"refresh_token", "*"}, {"grant_type", "refresh_token"}},
                 "refresh"))
      return fakeJson(400, {{"error", "invalid_request"}});
    auto found = refresh.find(form["refresh_token"]);
    // No fault is recorded: a revoked grant is something the server under test has to cope with.
    if (found == refresh.end() || found->second.revoked)
      return fakeJson(400, {{"error", "invalid_grant"}, {"error_description", "Token has been expired or revoked."}});
    // The scope of the original consent carries over. The email may be empty, since without a
    // refresh token no identity token is built.
    return issue(found->second.subject, "", found->second.scope, false);
  }

  Answer revoke(const std::string& body) {
    auto form = mps::parsePairs(body, true);
    if (!exactly(form, {{"token", "*"}}, "revoke")) return fakeJson(400, {{"error", "invalid_request"}});
    auto found = refresh.find(form["token"]);
    if (found == refresh.end()) return fakeJson(400, {{"error", "invalid_token"}});
    // The entry is marked and not erased, so a refresh finds it revoked. Only refresh tokens are
    // looked up here; an access token would get "invalid_token".
    found->second.revoked = true;
    revokedTokens.push_back(form["token"]);
    return fakeJson(200, Json::object());
  }

  template <class Items>
  Json paged(const Items& items, const std::map<std::string, std::string>& q, std::size_t max) {
    // The page token is simply the index of the next item. Five items with a page size of 2 give
    // the tokens "2" and "4", and the third page has none.
    std::size_t from = q.count("pageToken") ? std::stoul(q.at("pageToken")) : 0;
    std::size_t size = page > 0 ? std::size_t(page) : max;
    Json out = Json::array();
    for (std::size_t i = from; i < items.size() && i < from + size; ++i) out.push_back(items[i]);
    // Moved in: a braced list would copy every item once more.
    Json reply = Json::object();
    reply["items"] = std::move(out);
    if (from + size < items.size()) reply["nextPageToken"] = std::to_string(from + size);
    return reply;
  }

  Answer calendarApi(const std::string& method, const std::string& path, const std::map<std::string, std::string>& q,
                     const std::string& authorization, const std::string& contentType, const std::string& body) {
    Answer refused;
    // The token is checked before the path, so an expired one gives 401 whatever was asked for.
    auto who = bearer(authorization, refused);
    if (!who) return refused;
    if (path == "/calendar/v3/users/me/calendarList") {
      if (method != "GET") return refuse("calendarList: " + method);
      std::map<std::string, std::string> want = {{"maxResults", "250"}};
      // A page token is optional, but exactly refuses names it doesn't expect, so it is added to
      // the wanted ones only if it was sent.
      if (q.count("pageToken")) want["pageToken"] = "*";
      if (!exactly(q, want, "calendarList")) return fakeJson(400, {{"error", "invalid"}});
      std::vector<Json> mine;
      for (auto& id : calendarOrder)
        if (calendars[id].owner == who->subject) mine.push_back(calendars[id].entry);
      Json reply = paged(mine, q, 250);
      reply["kind"] = "calendar#calendarList";
      return fakeJson(200, reply);
    }
    const std::string prefix = "/calendar/v3/calendars/";
    if (path.rfind(prefix, 0) != 0) return refuse("unknown path " + path, 404);
    std::string rest = path.substr(prefix.size());
    auto slash = rest.find('/');
    // The 7 is the length of "/events". What follows it is empty for the collection, or a slash
    // and an event id.
    if (slash == std::string::npos || rest.compare(slash, 7, "/events") != 0) return refuse("unknown path " + path, 404);
    // Has to look at the raw path: once decoded, an id that was sent with a bare "@" or "#" looks
    // the same as one properly escaped.
    if (rest.substr(0, slash).find('@') != std::string::npos || rest.substr(0, slash).find('#') != std::string::npos)
      return refuse("the calendar id is not escaped: " + path);
    std::string calendar = mps::percentDecode(rest.substr(0, slash), false);
    std::string eventPart = rest.substr(slash + 7);
    auto cal = calendars.find(calendar);
    // Another account's calendar gets the same 404 as one that doesn't exist.
    if (cal == calendars.end() || cal->second.owner != who->subject)
      return fakeJson(404, {{"error", {{"code", 404}, {"message", "Not Found"}}}});
    // Reading needs no more than a valid token, so this is tested only after the listing has been
    // dealt with.
    const bool canWrite = who->scope.find(eventsScope) != std::string::npos;
    auto& events = cal->second.events;
    if (eventPart.empty() && method == "GET") {
      std::map<std::string, std::string> want = {{"maxResults", "2500"}, {"singleEvents", "false"}};
      if (q.count("pageToken")) want["pageToken"] = "*";
      // The query must ask for "singleEvents" as false, and the events are returned just as they
      // were stored.
      if (!exactly(q, want, "events")) return fakeJson(400, {{"error", "invalid"}});
      Json reply = paged(events, q, 2500);
      reply["timeZone"] = cal->second.zone;
      reply["summary"] = cal->second.entry.value("summary", "");
      return fakeJson(200, reply);
    }
    if (!canWrite) return fakeJson(403, {{"error", {{"code", 403}, {"message", "Insufficient Permission"}}}});
    if (!q.empty()) return refuse("a write with a query");
    if (eventPart.empty() && method == "POST") {
      if (contentType != "application/json") return refuse("insert: not JSON");
      Json sent = Json::parse(body, nullptr, false);
      if (!sent.is_object()) return refuse("insert: not an object");
      for (auto& [name, value] : sent.items())
        if (name != "summary" && name != "location" && name != "description" && name != "start" && name != "end")
          return refuse("insert: unexpected \"" + name + "\"");
      // Each side must hold exactly one member, so a start with both a date and a time value is
      // refused.
      for (const char* side : {"start", "end"})
        if (!sent.contains(side) || !sent[side].is_object() || sent[side].size() != 1)
          return refuse(std::string("insert: \"") + side + "\" is not one date or time");
      // The id and the status are added by the service; a client that sends either is refused by
      // the loop above.
      sent["id"] = fresh("ev");
      sent["status"] = "confirmed";
      events.push_back(sent);
      return fakeJson(200, sent);
    }
    // Drops the slash in front of the event id.
    std::string id = mps::percentDecode(eventPart.substr(1), false);
    auto event = std::find_if(events.begin(), events.end(), [&id](const Json& e) { return e.value("id", "") == id; });
    if (method == "DELETE") {
      if (!body.empty()) return refuse("delete with a body");
      // The status set by the test is answered before the event is looked up, so the calendar is
      // left unchanged and a later delete can still succeed.
      if (deleteStatus != 204) return fakeJson(deleteStatus, {{"error", {{"code", deleteStatus}}}});
      if (event == events.end()) return fakeJson(404, {{"error", {{"code", 404}}}});
      events.erase(event);
      Answer res{http::status::no_content, 11};
      res.prepare_payload();
      return res;
    }
    if (method == "PATCH") {
      if (event == events.end()) return fakeJson(404, {{"error", {{"code", 404}}}});
      Json sent = Json::parse(body, nullptr, false);
      if (!sent.is_object()) return refuse("patch: not an object");
      // A JSON merge patch: members sent replace the old ones, null removes a member, and those
      // not mentioned stay. {"location": null}, for example, clears the location and nothing else.
      event->merge_patch(sent);
      return fakeJson(200, *event);
    }
    return refuse("events: " + method);
  }
};

namespace {

// Serves a single request and closes. The shared pointer is taken by value, so the state outlives
// the coroutine's waits.
asio::awaitable<void> fakeSession(std::shared_ptr<FakeGoogle::State> state, tcp::socket socket) {
  beast::tcp_stream stream(std::move(socket));
  beast::flat_buffer buffer;
  http::request<http::string_body> req;
  boost::system::error_code ec;
  // Errors land in ec instead of being thrown; a client that goes away before sending a whole
  // request just ends the session.
  co_await http::async_read(stream, buffer, req, asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return;
  std::string target(req.target());
  auto q = target.find('?');
  std::string path = target.substr(0, q), query = q == std::string::npos ? std::string() : target.substr(q + 1);
  std::string method(req.method_string()), authorization(req[http::field::authorization]);
  std::string contentType(req[http::field::content_type]);
  Answer res;
  bool stall = false;
  {
    // Covers the recording and the answer, but ends before the write and the stall. No wait
    // happens while the mutex is held, so the test's own calls aren't blocked by a slow client.
    std::lock_guard lock(state->mutex);
    // Recorded before the request is judged, so refused, failed and stalled ones are seen as well.
    state->seen.push_back({method, path, query, authorization, req.body()});
    auto pairs = mps::parsePairs(query, false);
    if (path == "/o/oauth2/v2/auth" && method == "GET") res = state->consent(pairs);
    else if (path == "/token" && method == "POST") res = state->token(contentType, req.body());
    else if (path == "/revoke" && method == "POST") res = state->revoke(req.body());
    else if (path.rfind("/calendar/v3/", 0) == 0) {
      // A stall goes before a failure and clears itself, so just one call hangs and the failures
      // still to come keep their count. Sign-in and token calls are not touched by either.
      if (state->stallNext) {
        state->stallNext = false;
        stall = true;
      } else if (state->failCount > 0) {
        --state->failCount;
        res = fakeJson(state->failStatus, {{"error", {{"code", state->failStatus}, {"message", "Backend Error"}}}});
      } else {
        res = state->calendarApi(method, path, pairs, authorization, contentType, req.body());
      }
    } else res = state->refuse("unknown " + method + " " + path, 404);
  }
  if (stall) {
    // Keeps the connection open without an answer, so that the client has to give up by its own
    // deadline. Stopping the io_context ends the wait early.
    asio::steady_timer never(stream.get_executor());
    never.expires_after(std::chrono::minutes(10));
    co_await never.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    co_return;
  }
  res.set(http::field::connection, "close");
  co_await http::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
  stream.socket().shutdown(tcp::socket::shutdown_both, ec);
}

// Each connection gets its own coroutine, so a stalled one doesn't keep the single thread from
// serving the next.
asio::awaitable<void> fakeAccept(std::shared_ptr<FakeGoogle::State> state) {
  for (;;) {
    boost::system::error_code ec;
    tcp::socket socket = co_await state->acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return;
    asio::co_spawn(state->io, fakeSession(state, std::move(socket)), asio::detached);
  }
}

}  // namespace

FakeGoogle::FakeGoogle() : state_(std::make_shared<State>()) {
  // Only a negative result is a failure; libsodium returns 1 if it was started before.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
  // Port 0 lets the system pick a free one. It is read back before the thread starts and doesn't
  // change afterwards, which is why base can use it without the lock.
  tcp::endpoint at(asio::ip::make_address("127.0.0.1"), 0);
  state_->acceptor.open(at.protocol());
  state_->acceptor.bind(at);
  state_->acceptor.listen();
  state_->port = state_->acceptor.local_endpoint().port();
  // Must come before the thread: run returns at once if the context has no work.
  asio::co_spawn(state_->io, fakeAccept(state_), asio::detached);
  state_->thread = std::thread([state = state_] { state->io.run(); });
}

FakeGoogle::~FakeGoogle() {
  // Makes run return without waiting for the pending accept or a stalled session. The join has to
  // follow, since destroying a running thread object ends the program.
  state_->io.stop();
  state_->thread.join();
}

std::string FakeGoogle::base() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

// Points the three Google addresses at this one port, where the path alone tells the services
// apart.
std::string FakeGoogle::serverConf(const std::string& secretFile, const std::string& publicAddress) const {
  std::string conf = std::string("google-client-id = ") + clientId + "\ngoogle-client-secret-file = " + secretFile +
                     "\ngoogle-accounts = " + base() + "\ngoogle-oauth = " + base() + "\ngoogle-api = " + base() + "\n";
  if (!publicAddress.empty()) conf += "public-address = " + publicAddress + "\n";
  return conf;
}

// Applies to consents from now on; a code already handed out keeps the account and scopes it was
// made with.
void FakeGoogle::consentAs(const std::string& subject, const std::string& email, bool allowChanges) {
  std::lock_guard lock(state_->mutex);
  state_->consentSubject = subject;
  state_->consentEmail = email;
  state_->consentEvents = allowChanges;
}

void FakeGoogle::addCalendar(const std::string& subject, Json entry, const std::string& timeZone) {
  std::lock_guard lock(state_->mutex);
  // The id is read first, because the next line moves the entry away.
  std::string id = entry.value("id", "");
  state_->calendars[id] = State::Calendar{subject, std::move(entry), timeZone, {}};
  state_->calendarOrder.push_back(id);
}

void FakeGoogle::addEvent(const std::string& calendar, Json event) {
  std::lock_guard lock(state_->mutex);
  // Throws if the calendar wasn't added before, so a mistyped id fails in the test's setup.
  state_->calendars.at(calendar).events.push_back(std::move(event));
}

Json FakeGoogle::events(const std::string& calendar) const {
  std::lock_guard lock(state_->mutex);
  Json out = Json::array();
  for (auto& e : state_->calendars.at(calendar).events) out.push_back(e);
  return out;
}

// Refresh tokens stay valid, so the next calendar call gets a 401 that the server can recover from
// by refreshing.
void FakeGoogle::expireAccessTokens() {
  std::lock_guard lock(state_->mutex);
  for (auto& [token, access] : state_->access) access.expired = true;
}

// Takes both kinds of token away, so the calendar call gets a 401 and the refresh after it
// "invalid_grant": no way back without a new consent.
void FakeGoogle::revokeGrants(const std::string& subject) {
  std::lock_guard lock(state_->mutex);
  for (auto& [token, r] : state_->refresh)
    if (r.subject == subject) r.revoked = true;
  for (auto& [token, access] : state_->access)
    if (access.subject == subject) access.expired = true;
}

void FakeGoogle::failCalendarCalls(int status, int count) {
  std::lock_guard lock(state_->mutex);
  state_->failStatus = status;
  state_->failCount = count;
}

void FakeGoogle::stallNextCalendarCall() {
  std::lock_guard lock(state_->mutex);
  state_->stallNext = true;
}

void FakeGoogle::pageSize(int items) {
  std::lock_guard lock(state_->mutex);
  state_->page = items;
}

void FakeGoogle::deleteAnswers(int status) {
  std::lock_guard lock(state_->mutex);
  state_->deleteStatus = status;
}

// Returns a copy made under the lock, since the fake's thread may add to the list at any moment.
std::vector<FakeGoogle::Seen> FakeGoogle::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->seen;
}

// Compares only the path, which was split from its query when the request was recorded.
std::vector<FakeGoogle::Seen> FakeGoogle::requestsTo(const std::string& pathPrefix) const {
  std::lock_guard lock(state_->mutex);
  std::vector<Seen> out;
  for (auto& s : state_->seen)
    if (s.path.rfind(pathPrefix, 0) == 0) out.push_back(s);
  return out;
}

std::vector<std::string> FakeGoogle::faults() const {
  std::lock_guard lock(state_->mutex);
  return state_->faults;
}

std::vector<std::string> FakeGoogle::revoked() const {
  std::lock_guard lock(state_->mutex);
  return state_->revokedTokens;
}

// In the order they were issued, with revoked ones still included.
std::vector<std::string> FakeGoogle::refreshTokens() const {
  std::lock_guard lock(state_->mutex);
  return state_->refreshOrder;
}

}  // namespace mpt
