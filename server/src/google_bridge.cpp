/*
 * Links Google accounts to server accounts, serves their calendars as iCalendar feeds at secret
 * addresses, and adds, changes and deletes events. Linking runs from connect in handle through
 * link to callback, which saves the grant. Calls to Google Calendar go through calendarCall, which
 * takes a token from accessToken; failures travel as exceptions until failureOf turns them into
 * replies. mutex_ guards two caches, access_ for tokens and feeds_ for finished feed texts, and is
 * not held across a co_await. Refresh tokens, verifiers and feed secrets reach the store sealed,
 * while link states and feed secrets are looked up by digest.
 */
#include "google_bridge.h"

#include "api.h"
#include "ics_feed.h"
#include "on_pool.h"
#include "secrets.h"
#include "sign_in_page.h"

#include <sodium.h>

#include <fstream>
#include <sstream>

namespace mps {
namespace {

using Clock = std::chrono::steady_clock;

// Ten minutes from connect to the end of the link.
constexpr std::int64_t linkLifetimeMs = 600'000;
// Inside the program's 30 s for every call but the listing, which waits 45 s.
constexpr auto callTime = std::chrono::seconds(25);
// How old a cached feed may be. A change made in Google itself can show that much later, unless
// the reader asks with fresh=1.
constexpr auto feedKeep = std::chrono::minutes(5);
constexpr std::size_t smallAnswer = 1024 * 1024;
constexpr std::size_t listPage = 4 * 1024 * 1024;
constexpr std::size_t eventsPage = 16 * 1024 * 1024;
// Ends a listing whose page tokens go on and on. 40 pages make up to 10,000 calendars at 250 a
// page, or 100,000 events at 2,500.
constexpr int maxPages = 40;
// Sent to Google as maxResults and used to bound the room reserved for a page, so the two stay in
// step.
constexpr std::size_t eventsPerPage = 2500;

// link asks for readScope and eventsScope. fullScope is not asked for, but callback accepts it in
// place of either, because a grant may include scopes given earlier.
const char* const readScope = "https://www.googleapis.com/auth/calendar.readonly";
const char* const fullScope = "https://www.googleapis.com/auth/calendar";
const char* const eventsScope = "https://www.googleapis.com/auth/calendar.events";

const char* const revokedSentence = "Google no longer lets Mirel Pindle read this account. Connect it again.";
const char* const slowSentence = "Google didn't answer in time. Try again.";
const char* const troubleSentence = "Google had a problem. Try again in a minute.";
const char* const readOnlySentence =
    "This Google account lets Mirel Pindle only read its calendars. Choose Allow changes in Add from Google first.";
const char* const notLinkedSentence = "That calendar isn't linked to your account.";

// Google refuses the account's grant, so trying again won't help until the user links it anew.
// Answered with 409.
struct GrantRevoked : std::runtime_error {
  GrantRevoked() : std::runtime_error("the grant is revoked") {}
};
// Google answered, but with a failure or something unreadable; a later try may work. Answered with
// 502.
struct GoogleTrouble : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Response bridgeError(http::status status, const std::string& sentence) { return jsonResponse(status, {{"error", sentence}}); }

// For the browser steps, link and callback. These pages hold no form, so their policy has no rule
// for one.
Response bridgePage(http::status status, const std::string& title, const std::string& sentence) {
  Response res{status, 11};
  res.set(http::field::content_type, "text/html; charset=utf-8");
  res.set(http::field::cache_control, "no-store");
  res.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
  res.set("X-Content-Type-Options", "nosniff");
  res.body() = signInOutcome(title, sentence);
  res.prepare_payload();
  return res;
}

// The page being left has the link's state in its address, so the browser is told to send no
// referrer. The redirect isn't cached because each opening makes a new verifier.
Response redirectTo(const std::string& url) {
  Response res{http::status::found, 11};
  res.set(http::field::location, url);
  res.set(http::field::cache_control, "no-store");
  res.set("Referrer-Policy", "no-referrer");
  res.prepare_payload();
  return res;
}

// Served from the cached text itself: a feed of thousands of events is never copied per request.
Response calendarText(std::shared_ptr<const std::string> text) {
  Response res{http::status::ok, 11};
  res.set(http::field::content_type, "text/calendar; charset=utf-8");
  res.set(http::field::cache_control, "private, no-store");
  // The reply holds a share of the text, so it stays valid while being sent even if the cache
  // entry is dropped or replaced meanwhile.
  res.body().share(std::move(text));
  res.prepare_payload();
  return res;
}

// Rethrows to sort the failure by its type. One of another type passes through and ends as the
// general 500 in Api::handle.
Response failureOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const GrantRevoked&) {
    return bridgeError(http::status::conflict, revokedSentence);
  } catch (const WebUnreachable&) {
    return bridgeError(http::status::bad_gateway, slowSentence);
  } catch (const GoogleTrouble&) {
    return bridgeError(http::status::bad_gateway, troubleSentence);
  }
}

std::string bridgeText(const Json& object, const char* name) {
  auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Stricter than jsonInteger in api.cpp: 12 and "12" are read, but 12.0 gives none.
std::optional<std::int64_t> bridgeInteger(const Json& object, const char* name) {
  auto found = object.find(name);
  if (found == object.end()) return std::nullopt;
  if (found->is_number_integer()) return found->get<std::int64_t>();
  if (found->is_string()) {
    try {
      std::size_t used = 0;
      auto text = found->get<std::string>();
      auto n = std::stoll(text, &used);
      if (used == text.size()) return n;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

// Gives null for text that isn't JSON or whose top level isn't an object, so callers need a single
// is_object test. Parsing is told not to throw.
Json bodyObject(const std::string& body) {
  auto value = Json::parse(body, nullptr, false);
  // Returned by name: a conditional expression would copy the whole parsed document.
  if (!value.is_object()) return Json();
  return value;
}

// Compares whole words. A plain text search would be wrong here: fullScope is the beginning of
// readScope and eventsScope, so a read-only grant would seem to allow changes.
bool hasScope(const std::string& scopes, const std::string& wanted) {
  std::istringstream words(scopes);
  std::string word;
  while (words >> word)
    if (word == wanted) return true;
  return false;
}

std::string base64url(const unsigned char* bytes, std::size_t size) {
  // The library's length includes the closing zero byte, which the resize takes off again: 32
  // bytes need 44 places and give 43 characters.
  std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  text.resize(text.size() - 1);
  return text;
}

// The S256 form of the verifier. link sends this digest, callback sends the verifier itself, and
// Google compares them, so the code is of no use without the verifier kept here.
std::string pkceChallenge(const std::string& verifier) {
  unsigned char out[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size());
  return base64url(out, sizeof out);
}

// The claims of an ID token that came straight from Google's token endpoint over TLS,
// which needs no check of its signature.
Json idTokenClaims(const std::string& token) {
  // A token has three parts joined by dots, and the claims are the middle one. Without a first
  // dot, first + 1 wraps to 0 and the second search is harmless; the test below returns null.
  auto first = token.find('.'), second = token.find('.', first + 1);
  if (first == std::string::npos || second == std::string::npos) return Json();
  std::string part = token.substr(first + 1, second - first - 1);
  // Decoded bytes are fewer than their base64 characters, so the part's own size is room enough.
  // `length` then cuts the buffer to what was written.
  std::string bytes(part.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), part.data(), part.size(), nullptr,
                        &length, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
    return Json();
  bytes.resize(length);
  return bodyObject(bytes);
}

// Calendar ids may contain '@' and '#'. An unencoded '#' would end the path there.
std::string calendarPath(const std::string& calendar) { return "/calendar/v3/calendars/" + percentEncode(calendar) + "/events"; }

// Leaves out the Authorization header, which calendarCall adds for each attempt.
WebRequest googleRequest(http::verb method, std::string url, std::string body = {}) {
  WebRequest request;
  request.method = method;
  request.url = std::move(url);
  request.body = std::move(body);
  if (!request.body.empty()) request.headers.emplace_back("Content-Type", "application/json");
  return request;
}

WebRequest formRequest(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form) {
  WebRequest request;
  request.method = http::verb::post;
  request.url = url;
  request.body = formEncode(form);
  request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  return request;
}

// Looks at the shape alone: ten characters, with '-' at positions 4 and 7 and digits elsewhere.
bool isDate(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Google's event body of the members the device sent; none when a time is unreadable.
// A change sends null for the other form of a time, so an event can turn all-day and back.
std::optional<Json> eventBody(const Json& sent, bool change) {
  // Members the device left out are left out here too, so a change keeps Google's value for them.
  // A member sent as empty text clears it.
  Json body = Json::object();
  if (sent.contains("title")) body["summary"] = bridgeText(sent, "title");
  if (sent.contains("location")) body["location"] = bridgeText(sent, "location");
  if (sent.contains("description")) body["description"] = bridgeText(sent, "description");
  const bool allDay = sent.value("allDay", false) == true;
  for (const char* side : {"start", "end"}) {
    if (!sent.contains(side)) continue;
    std::string when = bridgeText(sent, side);
    // The form of a time must fit allDay: a bare date for an all-day event, a full time otherwise.
    // A mismatch refuses the whole event.
    if (allDay ? !isDate(when) : !rfc3339Ms(when)) return std::nullopt;
    Json time = Json::object();
    time[allDay ? "date" : "dateTime"] = when;
    // With allDay set, a changed start becomes {"date": the text, "dateTime": null}. Without the
    // null Google would keep the old dateTime next to the new date. A new event has no old form to
    // remove.
    if (change) time[allDay ? "dateTime" : "date"] = nullptr;
    body[side] = std::move(time);
  }
  return body;
}

// The secret of a feed address "<public>/calendar/feed/<secret>".
std::string feedSecret(const std::string& address) {
  // The marker is 15 characters long. From "…/calendar/feed/abc?fresh=1" the rest is
  // "abc?fresh=1", and cutting at the first '?', '#' or '/' leaves "abc".
  auto at = address.find("/calendar/feed/");
  if (at == std::string::npos) return {};
  std::string rest = address.substr(at + 15);
  return rest.substr(0, rest.find_first_of("?#/"));
}

Json accountJson(const LinkedGoogle& google) {
  Json a = {{"id", google.id}, {"email", google.email}, {"canEdit", google.canEdit}};
  if (!google.error.empty()) a["error"] = google.error;
  return a;
}

// The name the user gave the calendar wins over its own title. Any role but "owner", also a
// missing one, marks it as shared. "feed" is there only when the calendar has been published.
Json calendarJson(std::int64_t google, const Json& entry, const std::optional<std::string>& feed) {
  std::string name = bridgeText(entry, "summaryOverride");
  if (name.empty()) name = bridgeText(entry, "summary");
  Json c = {{"account", google},
            {"id", bridgeText(entry, "id")},
            {"name", name},
            {"color", bridgeText(entry, "backgroundColor")},
            {"primary", entry.value("primary", false) == true},
            {"shared", bridgeText(entry, "accessRole") != "owner"}};
  if (feed) c["feed"] = *feed;
  return c;
}

Json idReply(const std::string& id) { return Json{{"id", id}}; }
Json okReply() { return Json{{"ok", true}}; }
Json urlReply(const std::string& url) { return Json{{"url", url}}; }

}  // namespace

// Reads the first line of the secret file and trims what an editor may leave at its end, such as a
// carriage return. A missing file reads as empty too, so a wrong setting stops the server at the
// start and not at the first link.
GoogleBridge::GoogleBridge(GoogleStore& store, asio::thread_pool& pool, const ServerConfig& config)
    : store_(store), pool_(pool), config_(config), vault_(config.dataDir / "google.key"), tls_(makeClientTls()) {
  std::ifstream file(config.googleClientSecretFile);
  std::getline(file, clientSecret_);
  while (!clientSecret_.empty() && std::isspace(static_cast<unsigned char>(clientSecret_.back()))) clientSecret_.pop_back();
  if (clientSecret_.empty()) throw std::runtime_error("google-client-secret-file holds no secret");
}

// The paths Api::route lets through without a token. Each is guarded by something in the address
// itself: the state for link and callback, the secret for a feed.
bool GoogleBridge::isOpenPath(const std::string& path) {
  return path == "/calendar/google/link" || path == "/calendar/google/callback" || path.rfind("/calendar/feed/", 0) == 0;
}

// Expects a path for which isOpenPath is true: whatever isn't link or callback is taken for a
// feed, and feedText cuts the prefix off without testing it.
asio::awaitable<Response> GoogleBridge::open(const BridgeCall& call) {
  if (call.method != http::verb::get) co_return bridgeError(http::status::method_not_allowed, "Not allowed.");
  if (call.path == "/calendar/google/link") co_return co_await link(call);
  if (call.path == "/calendar/google/callback") co_return co_await callback(call);
  co_return co_await feedText(call);
}

// The calls that need a signed-in account. Methods below may throw the three failures caught here;
// others pass on to Api::handle. deleteEvent is the last route left, so a path added to the table
// needs its branch before it.
asio::awaitable<Response> GoogleBridge::handle(const BridgeCall& call, const std::int64_t& account) {
  static const std::map<std::string, http::verb> routes = {
      {"/calendar/google/calendars", http::verb::get},   {"/calendar/google/connect", http::verb::post},
      {"/calendar/google/feed", http::verb::post},       {"/calendar/google/disconnect", http::verb::post},
      {"/calendar/google/event", http::verb::post},      {"/calendar/google/event/delete", http::verb::post},
  };
  auto found = routes.find(call.path);
  if (found == routes.end()) co_return bridgeError(http::status::not_found, "Not found.");
  if (found->second != call.method) co_return bridgeError(http::status::method_not_allowed, "Not allowed.");
  std::exception_ptr failure;
  try {
    if (call.path == "/calendar/google/calendars") co_return co_await calendars(call, account);
    if (call.path == "/calendar/google/connect") {
      // The store gets the digest and the owner, while the state itself leaves in the address. The
      // browser that opens it has no token, so this row is what later tells callback whose account
      // to link.
      std::string state = randomToken();
      std::string hash = digest(state);
      std::int64_t owner = account, expires = call.now + linkLifetimeMs;
      auto work = [this, hash, owner, expires] { store_.addLink(hash, owner, expires); };
      co_await onPool(pool_, std::move(work));
      co_return jsonResponse(http::status::ok, urlReply(config_.publicAddress + "/calendar/google/link?state=" + state));
    }
    if (call.path == "/calendar/google/feed") co_return co_await publish(call, account);
    if (call.path == "/calendar/google/disconnect") co_return co_await disconnect(call, account);
    if (call.path == "/calendar/google/event") co_return co_await saveEvent(call, account);
    co_return co_await deleteEvent(call, account);
  } catch (const GrantRevoked&) {
    failure = std::current_exception();
  } catch (const WebUnreachable&) {
    failure = std::current_exception();
  } catch (const GoogleTrouble&) {
    failure = std::current_exception();
  }
  co_return failureOf(failure);
}

// Opened in the browser from the address connect returned. It attaches a fresh verifier to the
// waiting link and sends the browser on to Google's consent page.
asio::awaitable<Response> GoogleBridge::link(const BridgeCall& call) {
  auto state = call.query.find("state");
  if (state == call.query.end() || state->second.empty() || state->second.size() > 200)
    co_return bridgePage(http::status::bad_request, "This link can't be used", "Start again from Add from Google in Mirel Pindle.");
  std::string verifier = randomToken() + randomToken();
  // The verifier is sealed and not hashed, because callback must send its clear text to Google.
  std::string sealed = vault_.seal(verifier), hash = digest(state->second);
  std::int64_t now = call.now;
  auto work = [this, hash, sealed, now] { return store_.openLink(hash, sealed, now); };
  if (!co_await onPool(pool_, std::move(work)))
    co_return bridgePage(http::status::gone, "This link has expired", "Start again from Add from Google in Mirel Pindle.");
  // Offline access together with forced consent makes Google send a refresh token even to someone
  // who agreed before. callback can't use a grant without one.
  std::string url = config_.googleAccounts + "/o/oauth2/v2/auth?" +
                    formEncode({{"client_id", config_.googleClientId},
                                {"redirect_uri", config_.publicAddress + "/calendar/google/callback"},
                                {"response_type", "code"},
                                {"scope", std::string("openid email ") + readScope + " " + eventsScope},
                                {"access_type", "offline"},
                                {"prompt", "consent"},
                                {"include_granted_scopes", "true"},
                                {"state", state->second},
                                {"code_challenge", pkceChallenge(verifier)},
                                {"code_challenge_method", "S256"}});
  co_return redirectTo(url);
}

// Google sends the browser back here with a code or an error. The code is exchanged for tokens,
// the scopes are checked, and the grant is saved under the account found through the state.
asio::awaitable<Response> GoogleBridge::callback(const BridgeCall& call) {
  auto param = [&call](const char* name) {
    auto found = call.query.find(name);
    return found == call.query.end() ? std::string() : found->second;
  };
  std::string state = param("state"), code = param("code");
  if (state.empty() || state.size() > 200)
    co_return bridgePage(http::status::bad_request, "This link can't be used", "Start again from Add from Google in Mirel Pindle.");
  std::string hash = digest(state);
  std::int64_t now = call.now;
  auto claim = [this, hash, now] { return store_.claimLink(hash, now); };
  // The link is claimed before the code is looked at. It yields the owner and the sealed verifier,
  // so neither has to come from the browser.
  auto claimed = co_await onPool(pool_, std::move(claim));
  if (!claimed)
    co_return bridgePage(http::status::gone, "This link has expired", "Start again from Add from Google in Mirel Pindle.");
  if (code.empty() || !param("error").empty())
    co_return bridgePage(http::status::ok, "Nothing was linked", "Google didn't link the account. Go back to Mirel Pindle to try again.");

  const auto deadline = Clock::now() + callTime;
  // redirect_uri must be the same text as in link, or Google refuses the exchange. The code
  // verifier answers the challenge sent there.
  WebRequest exchange = formRequest(config_.googleOauth + "/token",
                                    {{"code", code},
                                     {"client_id", config_.googleClientId},
                                     {"client_secret", clientSecret_},
                                     {"redirect_uri", config_.publicAddress + "/calendar/google/callback"},
                                     {"grant_type", "authorization_code"},
                                     {"code_verifier", vault_.open(claimed->sealedVerifier)}});
  WebReply reply;
  try {
    reply = co_await webFetch(exchange, tls_, deadline, smallAnswer);
  } catch (const WebUnreachable&) {
    // No reply is treated like a refused one: status 0 leaves the grant empty, and the user gets
    // the page below instead of the JSON error meant for devices.
    reply.status = 0;
  }
  Json grant = reply.status == 200 ? bodyObject(reply.body) : Json();
  std::string refresh = grant.is_object() ? bridgeText(grant, "refresh_token") : std::string();
  std::string scopes = grant.is_object() ? bridgeText(grant, "scope") : std::string();
  Json claims = grant.is_object() ? idTokenClaims(bridgeText(grant, "id_token")) : Json();
  std::string subject = claims.is_object() ? bridgeText(claims, "sub") : std::string();
  std::string email = claims.is_object() ? bridgeText(claims, "email") : std::string();
  // Both are needed: the refresh token to reach the calendars later, the subject to recognise the
  // Google account. An e-mail address may be missing and is replaced by the subject further down.
  if (refresh.empty() || subject.empty())
    co_return bridgePage(http::status::bad_gateway, "Google didn't finish the link", "Go back to Mirel Pindle and try again.");
  // The consent page lets people leave boxes unticked. A grant that can't read calendars is handed
  // back to Google instead of being saved.
  if (!hasScope(scopes, readScope) && !hasScope(scopes, fullScope)) {
    std::string sealedRefresh = vault_.seal(refresh);
    co_await revoke(sealedRefresh);
    co_return bridgePage(http::status::ok, "Calendar access is needed",
                         "Go back to Mirel Pindle, connect again and tick the box that lets it see your calendars.");
  }
  // Reading without the right to change is a valid link. saveEvent and deleteEvent refuse such an
  // account before calling Google.
  const bool canEdit = hasScope(scopes, eventsScope) || hasScope(scopes, fullScope);
  std::string sealedRefresh = vault_.seal(refresh);
  std::int64_t owner = claimed->account;
  email = utf8Prefix(email.empty() ? subject : email, 320);
  auto save = [this, owner, subject, email, sealedRefresh, canEdit, now] {
    return store_.saveGrant(owner, subject, email, sealedRefresh, canEdit, now);
  };
  std::int64_t id = co_await onPool(pool_, std::move(save));
  std::string access = bridgeText(grant, "access_token");
  if (!access.empty()) {
    std::lock_guard lock(mutex_);
    // Keeps the token that came with the exchange, so the first listing needs no refresh. The 60
    // seconds taken off keep it from running out during a call: 3,600 become 3,540.
    access_[id] = Access{access, Clock::now() + std::chrono::seconds(grant.value("expires_in", 3600) - 60)};
  }
  co_return bridgePage(http::status::ok, "Google account linked", "Go back to Mirel Pindle; you can close this page.");
}

// Gives a usable access token: the cached one while it lasts, otherwise a new one through the
// refresh token. Throws GrantRevoked or GoogleTrouble, and lets WebUnreachable from the fetch
// through.
asio::awaitable<std::string> GoogleBridge::accessToken(const LinkedGoogle& google, const Clock::time_point& deadline) {
  {
    std::lock_guard lock(mutex_);
    auto held = access_.find(google.id);
    if (held != access_.end() && held->second.until > Clock::now()) co_return held->second.token;
  }
  // The store already knows this grant as refused, so Google isn't asked again. Linking the
  // account anew is the way out.
  if (!google.error.empty()) throw GrantRevoked();
  WebRequest refresh = formRequest(config_.googleOauth + "/token", {{"client_id", config_.googleClientId},
                                                                    {"client_secret", clientSecret_},
                                                                    {"refresh_token", vault_.open(google.sealedRefresh)},
                                                                    {"grant_type", "refresh_token"}});
  WebReply reply = co_await webFetch(refresh, tls_, deadline, smallAnswer);
  Json grant = bodyObject(reply.body);
  // Of the refusals, invalid_grant alone speaks about this user's grant and is recorded with the
  // account. Other 400 or 401 answers become GoogleTrouble and leave the account unmarked, as the
  // cause may lie in the server's own settings.
  if ((reply.status == 400 || reply.status == 401) && grant.is_object() && bridgeText(grant, "error") == "invalid_grant") {
    std::int64_t id = google.id;
    auto mark = [this, id] { store_.setError(id, revokedSentence); };
    co_await onPool(pool_, std::move(mark));
    throw GrantRevoked();
  }
  std::string token = grant.is_object() ? bridgeText(grant, "access_token") : std::string();
  if (reply.status != 200 || token.empty()) throw GoogleTrouble("no access token");
  std::int64_t lifetime = grant.value("expires_in", 3600);
  // Locked only after the last co_await, because a coroutine may resume on another thread and a
  // mutex must be released by the thread that took it.
  std::lock_guard lock(mutex_);
  // A lifetime of 3,600 seconds is kept for 3,540. One of 60 would leave 0, so at least 30 seconds
  // are kept, or each call would fetch a new token.
  access_[google.id] = Access{token, Clock::now() + std::chrono::seconds(std::max<std::int64_t>(lifetime - 60, 30))};
  co_return token;
}

// Sends a request with the account's token. Replies below 500 other than 401 go back to the
// caller, who knows what 403, 404 or 410 mean for its request.
asio::awaitable<WebReply> GoogleBridge::calendarCall(const LinkedGoogle& google, const WebRequest& request,
                                                     const Clock::time_point& deadline, const std::size_t& cap) {
  for (int attempt = 0;; ++attempt) {
    std::string token = co_await accessToken(google, deadline);
    // A new copy per attempt: adding the header to one shared request would send the old token
    // along with the new one.
    WebRequest signedRequest = request;
    signedRequest.headers.emplace_back("Authorization", "Bearer " + token);
    WebReply reply = co_await webFetch(signedRequest, tls_, deadline, cap);
    // A first 401 may just mean that the cached token died early, so it is dropped and a second
    // round gets a new one. A 401 for the new token too is taken as a lost grant, though it isn't
    // recorded in the store here.
    if (reply.status == 401 && attempt == 0) {
      dropAccess(google.id);
      continue;
    }
    if (reply.status == 401) throw GrantRevoked();
    if (reply.status >= 500) throw GoogleTrouble("Google answered " + std::to_string(reply.status));
    co_return reply;
  }
}

asio::awaitable<void> GoogleBridge::revoke(const std::string& sealedRefresh) {
  // Best effort: the grant is forgotten here whatever Google answers.
  try {
    // The token is unsealed inside the try, so a failure there doesn't stop the caller's clean-up
    // either.
    WebRequest request = formRequest(config_.googleOauth + "/revoke", {{"token", vault_.open(sealedRefresh)}});
    co_await webFetch(request, tls_, Clock::now() + std::chrono::seconds(10), smallAnswer);
  } catch (const std::exception&) {
  }
}

// Rebuilds the public address from the sealed secret. The digest used for lookups can't be turned
// back, which is why a feed keeps both.
std::string GoogleBridge::feedAddress(const PublishedFeed& feed) const {
  return config_.publicAddress + "/calendar/feed/" + vault_.open(feed.sealedSecret);
}

void GoogleBridge::dropAccess(std::int64_t google) {
  std::lock_guard lock(mutex_);
  access_.erase(google);
}

// The cache is keyed by the secret's digest, but callers know the feed by its id, so the entries
// are searched for it. The next read of the feed then goes to Google.
void GoogleBridge::dropFeed(std::int64_t feed) {
  std::lock_guard lock(mutex_);
  std::erase_if(feeds_, [feed](const auto& held) { return held.second.feed == feed; });
}

// Lists the linked accounts and their calendars. A failure is noted on the account it belongs to,
// so the others still appear and the reply is 200.
asio::awaitable<Response> GoogleBridge::calendars(const BridgeCall&, const std::int64_t& account) {
  // One deadline for all accounts together, not one for each, so the whole reply stays within the
  // device's own waiting time.
  const auto deadline = Clock::now() + callTime;
  std::int64_t owner = account;
  auto read = [this, owner] { return std::make_pair(store_.accounts(owner), store_.feeds(owner)); };
  auto held = co_await onPool(pool_, std::move(read));
  auto& googles = held.first;
  auto& published = held.second;
  Json accounts = Json::array(), calendars = Json::array();
  for (auto& google : googles) {
    std::exception_ptr failure;
    // Declared outside the try, so calendars from pages read before a failure are still listed.
    Json entries = Json::array();
    try {
      std::string pageToken;
      for (int page = 0; page < maxPages; ++page) {
        std::string url = config_.googleApi + "/calendar/v3/users/me/calendarList?maxResults=250";
        if (!pageToken.empty()) url += "&pageToken=" + percentEncode(pageToken);
        WebReply reply = co_await calendarCall(google, googleRequest(http::verb::get, url), deadline, listPage);
        Json list = bodyObject(reply.body);
        if (reply.status != 200 || !list.is_object()) throw GoogleTrouble("no calendar list");
        if (list.contains("items") && list["items"].is_array())
          for (auto& item : list["items"])
            if (item.is_object() && !bridgeText(item, "id").empty()) entries.push_back(item);
        pageToken = bridgeText(list, "nextPageToken");
        if (pageToken.empty()) break;
      }
    } catch (const GrantRevoked&) {
      google.error = revokedSentence;
    } catch (const WebUnreachable&) {
      failure = std::current_exception();
    } catch (const GoogleTrouble&) {
      failure = std::current_exception();
    }
    // Both an unreachable Google and a bad answer get the same sentence here. An error already on
    // the account is kept, as it says more.
    if (failure && google.error.empty()) google.error = troubleSentence;
    accounts.push_back(accountJson(google));
    for (auto& entry : entries) {
      std::optional<std::string> feed;
      // Matches on account and calendar together, because two linked Google accounts can show the
      // same shared calendar, each with a feed of its own.
      for (auto& p : published)
        if (p.google == google.id && p.calendar == bridgeText(entry, "id")) feed = feedAddress(p);
      calendars.push_back(calendarJson(google.id, entry, feed));
    }
  }
  Json reply = Json::object();
  reply["accounts"] = std::move(accounts);
  reply["calendars"] = std::move(calendars);
  co_return jsonResponse(http::status::ok, reply);
}

// Gives a calendar its feed address, making one the first time. Asking again returns the same
// address, so calendar programs that already use it keep working.
asio::awaitable<Response> GoogleBridge::publish(const BridgeCall& call, const std::int64_t& account) {
  Json body = bodyObject(call.body);
  auto google = body.is_object() ? bridgeInteger(body, "account") : std::nullopt;
  std::string calendar = body.is_object() ? bridgeText(body, "calendar") : std::string();
  std::string name = body.is_object() ? utf8Prefix(bridgeText(body, "name"), 300) : std::string();
  if (!google || calendar.empty() || calendar.size() > 1024)
    co_return bridgeError(http::status::bad_request, "Say which calendar of which account.");
  std::int64_t owner = account, id = *google;
  auto find = [this, owner, id, calendar] { return std::make_pair(store_.find(owner, id), store_.feedFor(id, calendar)); };
  auto found = co_await onPool(pool_, std::move(find));
  auto& linked = found.first;
  auto& existing = found.second;
  // Must come before `existing` is used: feedFor looks by Google account and calendar alone, and
  // only this test ties the account to the caller.
  if (!linked) co_return bridgeError(http::status::not_found, "That Google account isn't linked to your account.");
  if (existing) co_return jsonResponse(http::status::ok, urlReply(feedAddress(*existing)));
  std::string secret = randomToken();
  // Sealed so the address can be shown again, hashed so a reader's secret can be found.
  std::string sealed = vault_.seal(secret), lookup = digest(secret);
  auto add = [this, owner, id, calendar, name, sealed, lookup] { return store_.publish(owner, id, calendar, name, sealed, lookup); };
  PublishedFeed feed = co_await onPool(pool_, std::move(add));
  // The address is built from the feed the store returned, not from the secret made above.
  co_return jsonResponse(http::status::ok, urlReply(feedAddress(feed)));
}

// Removes one Google account from the server first and tells Google afterwards, so the link is
// gone here even if Google can't be reached.
asio::awaitable<Response> GoogleBridge::disconnect(const BridgeCall& call, const std::int64_t& account) {
  Json body = bodyObject(call.body);
  auto google = body.is_object() ? bridgeInteger(body, "account") : std::nullopt;
  if (!google) co_return bridgeError(http::status::bad_request, "Say which Google account.");
  std::int64_t owner = account, id = *google;
  auto read = [this, owner, id] {
    // The ids are gathered before the removal, while the store still lists the feeds; they are
    // needed to clear the cached texts.
    std::vector<std::int64_t> feedIds;
    for (auto& f : store_.feeds(owner))
      if (f.google == id) feedIds.push_back(f.id);
    return std::make_pair(store_.remove(owner, id), feedIds);
  };
  auto removed = co_await onPool(pool_, std::move(read));
  auto& sealedRefresh = removed.first;
  auto& feedIds = removed.second;
  if (!sealedRefresh) co_return bridgeError(http::status::not_found, "That Google account isn't linked to your account.");
  // Both caches are cleared before revoke, which may take up to 10 seconds. Otherwise the feed's
  // text would still be served in that time.
  dropAccess(id);
  for (auto feed : feedIds) dropFeed(feed);
  co_await revoke(*sealedRefresh);
  co_return jsonResponse(http::status::ok, okReply());
}

// Called before the server account is deleted. Accounts and feeds are read first, because
// removeAll takes away the sealed tokens that revoke needs. The revocations run one after another,
// so three linked accounts can take up to 30 seconds.
asio::awaitable<void> GoogleBridge::forgetAccount(const std::int64_t& account) {
  std::int64_t owner = account;
  auto read = [this, owner] { return std::make_pair(store_.accounts(owner), store_.feeds(owner)); };
  auto held = co_await onPool(pool_, std::move(read));
  auto& googles = held.first;
  auto& published = held.second;
  auto forget = [this, owner] { store_.removeAll(owner); };
  co_await onPool(pool_, std::move(forget));
  for (auto& feed : published) dropFeed(feed.id);
  for (auto& google : googles) {
    dropAccess(google.id);
    co_await revoke(google.sealedRefresh);
  }
}

// Serves a published calendar as iCalendar text to whoever knows its secret. A recent copy comes
// from feeds_; otherwise the events are read page by page and the new text is cached.
asio::awaitable<Response> GoogleBridge::feedText(const BridgeCall& call) {
  std::string secret = call.path.substr(std::string("/calendar/feed/").size());
  if (secret.empty() || secret.size() > 100) co_return bridgeError(http::status::not_found, "Not found.");
  std::string lookup = digest(secret);
  const bool fresh = call.query.count("fresh") && call.query.at("fresh") == "1";
  // A calendar program asks often: a recent copy is served without the database.
  if (!fresh) {
    std::shared_ptr<const std::string> text;
    {
      std::lock_guard lock(mutex_);
      auto held = feeds_.find(lookup);
      // A copy of 4 minutes is served, one of exactly 5 is not. The pointer is copied under the
      // lock and the reply built after it, so a slow reply doesn't hold up others.
      if (held != feeds_.end() && Clock::now() - held->second.at < feedKeep) text = held->second.text;
    }
    if (text) co_return calendarText(std::move(text));
  }
  // No owner is given, since the reader has no token and the secret is what grants access.
  auto found = co_await linkedFeed(lookup, std::nullopt);
  auto& feed = found.first;
  auto& google = found.second;
  if (!feed || !google) co_return bridgeError(http::status::not_found, "Not found.");
  const auto deadline = Clock::now() + callTime;
  std::exception_ptr failure;
  try {
    std::vector<GoogleEvent> events;
    std::string zone, pageToken;
    for (int page = 0; page < maxPages; ++page) {
      // With singleEvents=false a repeating event comes once with its rule, instead of once for
      // each occurrence.
      std::string url = config_.googleApi + calendarPath(feed->calendar) + "?maxResults=" + std::to_string(eventsPerPage) +
                        "&singleEvents=false";
      if (!pageToken.empty()) url += "&pageToken=" + percentEncode(pageToken);
      WebReply reply = co_await calendarCall(*google, googleRequest(http::verb::get, url), deadline, eventsPage);
      if (reply.status == 404 || reply.status == 403)
        co_return bridgeError(http::status::not_found, "Google no longer shows this calendar to this account.");
      if (reply.status != 200) throw GoogleTrouble("no event list");
      // Room for the page's events ahead (Google sends at most maxResults), so none is moved while it is read.
      events.reserve(events.size() + std::min(eventsPerPage, reply.body.size() / 64));
      auto list = readGoogleEventPage(reply.body, events);
      if (!list) throw GoogleTrouble("no event list");
      // The first page that names a time zone decides it for the whole feed.
      if (zone.empty()) zone = std::move(list->timeZone);
      pageToken = std::move(list->nextPageToken);
      if (pageToken.empty()) break;
    }
    auto text = std::make_shared<const std::string>(icsFeed(events, feed->name, zone));
    {
      std::lock_guard lock(mutex_);
      // Reached only when the pages were read without failure, so a failed try leaves the earlier
      // entry as it was. A request with fresh=1 renews the copy for later readers as well.
      feeds_[lookup] = CachedFeed{feed->id, text, Clock::now()};
    }
    co_return calendarText(std::move(text));
  } catch (const GrantRevoked&) {
    failure = std::current_exception();
  } catch (const WebUnreachable&) {
    failure = std::current_exception();
  } catch (const GoogleTrouble&) {
    failure = std::current_exception();
  }
  co_return failureOf(failure);
}

// Finds a feed by its secret's digest, together with the Google account behind it. With an owner
// given, a feed of somebody else comes back without its Google account, so callers must test both
// parts before using either.
asio::awaitable<GoogleBridge::LinkedFeed> GoogleBridge::linkedFeed(std::string lookup,
                                                                  std::optional<std::int64_t> owner) {
  auto find = [this, owner, lookup] {
    auto feed = store_.feedByLookup(lookup);
    std::optional<LinkedGoogle> google;
    if (feed && (!owner || feed->account == *owner)) google = store_.find(feed->account, feed->google);
    return std::make_pair(feed, google);
  };
  co_return co_await onPool(pool_, std::move(find));
}

// Adds an event when no id is sent, and changes the one named otherwise. The calendar is given by
// its feed address, whose secret leads to the feed, and the owner check limits it to the caller's
// own.
asio::awaitable<Response> GoogleBridge::saveEvent(const BridgeCall& call, const std::int64_t& account) {
  Json sent = bodyObject(call.body);
  if (!sent.is_object()) co_return bridgeError(http::status::bad_request, "The request is not a JSON object.");
  std::string lookup = digest(feedSecret(bridgeText(sent, "feed"))), eventId = bridgeText(sent, "id");
  std::int64_t owner = account;
  auto found = co_await linkedFeed(lookup, owner);
  auto& feed = found.first;
  auto& google = found.second;
  if (!feed || !google) co_return bridgeError(http::status::not_found, notLinkedSentence);
  if (!google->canEdit) co_return bridgeError(http::status::forbidden, readOnlySentence);
  const bool insert = eventId.empty();
  // The second argument asks for nulls that clear the other form of a time, which only a change
  // needs.
  auto body = eventBody(sent, !insert);
  if (!body) co_return bridgeError(http::status::bad_request, "The event's start or end is unreadable.");
  std::string url = config_.googleApi + calendarPath(feed->calendar) + (insert ? "" : "/" + percentEncode(eventId));
  // PATCH leaves the members that aren't sent as they are in Google; a PUT would drop them.
  WebRequest request = googleRequest(insert ? http::verb::post : http::verb::patch, url, body->dump());
  WebReply reply = co_await calendarCall(*google, request, Clock::now() + callTime, smallAnswer);
  // Dropped before the status is looked at: after a 404 or 410 too, the cached text no longer
  // matches the calendar. The next read shows the change without waiting for feedKeep to pass.
  dropFeed(feed->id);
  if (reply.status == 404 || reply.status == 410)
    co_return bridgeError(http::status::not_found, "That event is no longer in Google Calendar.");
  if (reply.status == 403)
    co_return bridgeError(http::status::forbidden, "Google doesn't let this account change events in this calendar.");
  Json saved = bodyObject(reply.body);
  // Caught in handle and answered with 502.
  if (reply.status != 200 || !saved.is_object()) throw GoogleTrouble("the event was not saved");
  co_return jsonResponse(http::status::ok, idReply(bridgeText(saved, "id")));
}

// Deletes one event, with the same way to the calendar and the same owner and edit checks as
// saveEvent. Repeating a deletion is harmless, because an event that is already gone counts as
// success.
asio::awaitable<Response> GoogleBridge::deleteEvent(const BridgeCall& call, const std::int64_t& account) {
  Json sent = bodyObject(call.body);
  std::string eventId = sent.is_object() ? bridgeText(sent, "id") : std::string();
  if (eventId.empty()) co_return bridgeError(http::status::bad_request, "Say which event.");
  std::string lookup = digest(feedSecret(bridgeText(sent, "feed")));
  std::int64_t owner = account;
  auto found = co_await linkedFeed(lookup, owner);
  auto& feed = found.first;
  auto& google = found.second;
  if (!feed || !google) co_return bridgeError(http::status::not_found, notLinkedSentence);
  if (!google->canEdit) co_return bridgeError(http::status::forbidden, readOnlySentence);
  std::string url = config_.googleApi + calendarPath(feed->calendar) + "/" + percentEncode(eventId);
  WebReply reply = co_await calendarCall(*google, googleRequest(http::verb::delete_, url), Clock::now() + callTime, smallAnswer);
  // Comes before the replies below, so the cached text goes in the already-gone case too, where it
  // may still show the event.
  dropFeed(feed->id);
  // Already gone is as good as deleted.
  if (reply.status == 200 || reply.status == 204 || reply.status == 404 || reply.status == 410)
    co_return jsonResponse(http::status::ok, okReply());
  if (reply.status == 403)
    co_return bridgeError(http::status::forbidden, "Google doesn't let this account change events in this calendar.");
  throw GoogleTrouble("the event was not deleted");
}

}  // namespace mps
