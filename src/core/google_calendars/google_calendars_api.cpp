/*
 * Calls the account server's Google calendar bridge over HTTP with JSON bodies. Each public
 * coroutine builds a path and body and awaits _send, which adds the bearer token, sends any status
 * but 200 to _fail and returns a JSON object. The caller then takes what it needs from that
 * object, with addresses checked by _address first. The HTTP client is held by reference and has
 * to outlive this object's calls.
 */
#include "core/google_calendars/google_calendars_api.h"

#include "core/json/json_values.h"
#include "core/net/http_client.h"
#include "core/net/loopback_host.h"

#include <QDateTime>

namespace mp {

namespace {

constexpr auto kListDeadline = seconds(45);
constexpr auto kDeadline = seconds(30);

QString two(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// A null Json stands for both a missing and a null member, so the caller must test is_null()
// before reading the text.
Json optionalTextMember(const Json& reply, const char* key) {
  const auto it = reply.find(key);
  if (it == reply.end() || it->is_null()) return nullptr;
  if (!it->is_string())
    throw JsonFormatError(std::string("The sync service sent a \"") + key + "\" that is not a text.");
  return *it;
}

}  // namespace

GoogleCalendarsApi::GoogleCalendarsApi(QString server, QString token, HttpClient& client)
    : _server(std::move(server)), _token(std::move(token)), _client(client) {}

// The parameters are taken by value because the coroutine can suspend, and references to a
// caller's temporaries could dangle by then.
QCoro::Task<Json> GoogleCalendarsApi::_send(QByteArray method, QString path, std::optional<Json> body,
                                            Duration deadline) {
  HttpRequest request{.url = QUrl(_server + path), .method = method, .deadline = deadline, .credential = true};
  request.headers = {{"authorization", "Bearer " + _token.toUtf8()}, {"content-type", "application/json"}};
  if (body) {
    const std::string text = dumpCompact(*body);
    request.body = QByteArray(text.data(), qsizetype(text.size()));
  }
  auto sending = _client.send(std::move(request));
  const HttpResponse response = co_await std::move(sending);
  // _fail always throws, so only the body of a 200 answer is parsed below.
  if (response.status != 200) _fail(response);
  Json reply = parseJson(response.body);
  // The callers look members up by key, which needs an object. This is a JsonFormatError, not a
  // GoogleCalendarsException, so users of this class have to expect both.
  if (!reply.is_object()) throw JsonFormatError("The sync service sent an answer that can't be read.");
  co_return reply;
}

void GoogleCalendarsApi::_fail(const HttpResponse& response) {
  // Checked before the body is read, so a 401 gives the sign-in sentence whatever the server
  // wrote.
  if (response.status == 401) throw GoogleCalendarsException(QStringLiteral("Sign in again (Settings, Account & sync)."));
  const Json body = parseJson(response.body);
  if (body.is_object()) {
    // The server's own "error" text wins over the general sentence, which names just the status,
    // such as "The sync service said 503. Try again."
    if (const auto it = body.find("error"); it != body.end()) throw GoogleCalendarsException(jsonTextForm(*it));
  }
  throw GoogleCalendarsException(QStringLiteral("The sync service said %1. Try again.").arg(response.status));
}

QString GoogleCalendarsApi::_address(const Json& reply) {
  const auto it = reply.find("url");
  // A missing "url" becomes an empty text, which has no host and is refused below.
  const QString text = it == reply.end() ? QString() : jsonTextForm(*it);
  // It is opened in the browser or fetched later: nothing but the web, and
  // plain http only on this computer.
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  const bool usable = url.isValid() && !url.host().isEmpty() &&
                      (scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host())));
  if (!usable) throw GoogleCalendarsException(QStringLiteral("The sync service sent an address that can't be used."));
  // Returns the text as it was sent, not a form rewritten by QUrl.
  return text;
}

QCoro::Task<GoogleCalendarList> GoogleCalendarsApi::list() {
  auto sending = _send("GET", QStringLiteral("/calendar/google/calendars"), std::nullopt, kListDeadline);
  const Json reply = co_await std::move(sending);
  co_return GoogleCalendarList::fromJson(reply);
}

QCoro::Task<QString> GoogleCalendarsApi::connectUrl() {
  auto sending = _send("POST", QStringLiteral("/calendar/google/connect"), Json::object(), kDeadline);
  const Json reply = co_await std::move(sending);
  co_return _address(reply);
}

QCoro::Task<QString> GoogleCalendarsApi::feed(GoogleCalendar calendar) {
  Json body{{"account", calendar.account}, {"calendar", toUtf8(calendar.id)}, {"name", toUtf8(calendar.name)}};
  auto sending = _send("POST", QStringLiteral("/calendar/google/feed"), std::move(body), kDeadline);
  const Json reply = co_await std::move(sending);
  co_return _address(reply);
}

QCoro::Task<> GoogleCalendarsApi::disconnect(GoogleAccount account) {
  Json body{{"account", account.id}};
  auto sending = _send("POST", QStringLiteral("/calendar/google/disconnect"), std::move(body), kDeadline);
  // The reply is not used, but awaiting it is what brings a failure to the caller.
  co_await std::move(sending);
}

QCoro::Task<std::optional<QString>> GoogleCalendarsApi::saveEvent(GoogleEventChange event) {
  // All-day events send plain dates, others local times with their UTC offset. Start and end go
  // out as given: no day is added to an all-day end.
  auto when = [&event](Time t) { return toUtf8(event.allDay ? _date(t) : _iso(t)); };
  Json body = Json::object();
  body["feed"] = toUtf8(event.feed);
  // For a new event the member is left out, not sent as null.
  if (event.id) body["id"] = toUtf8(*event.id);
  body["title"] = toUtf8(event.title);
  body["allDay"] = event.allDay;
  body["start"] = when(event.start);
  body["end"] = when(event.end);
  body["location"] = toUtf8(event.location);
  body["description"] = toUtf8(event.description);
  auto sending = _send("POST", QStringLiteral("/calendar/google/event"), std::move(body), kDeadline);
  const Json reply = co_await std::move(sending);
  // An "id" that is not a text throws here, although the server has already answered the save with
  // 200.
  const Json id = optionalTextMember(reply, "id");
  if (id.is_null()) co_return std::nullopt;
  co_return fromUtf8(id.get_ref<const std::string&>());
}

QCoro::Task<> GoogleCalendarsApi::deleteEvent(QString feed, QString id) {
  Json body{{"feed", toUtf8(feed)}, {"id", toUtf8(id)}};
  auto sending = _send("POST", QStringLiteral("/calendar/google/event/delete"), std::move(body), kDeadline);
  co_await std::move(sending);
}

QString GoogleCalendarsApi::_date(Time time) {
  const QDate d = time.date();
  return QString::number(d.year()) + QLatin1Char('-') + two(d.month()) + QLatin1Char('-') + two(d.day());
}

QString GoogleCalendarsApi::_iso(Time time) {
  const QDateTime local = time.local();
  const QTime t = local.time();
  const int offset = local.offsetFromUtc();
  // The sign is written separately, so the parts are taken from the absolute value: -12600 seconds
  // are 210 minutes, giving 3 and 30, written "-03:30". Without std::abs both parts would carry a
  // minus.
  const int whole = std::abs(offset) / 60;
  return _date(time) + QLatin1Char('T') + two(t.hour()) + QLatin1Char(':') + two(t.minute()) + QLatin1Char(':') +
         two(t.second()) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) + two(whole / 60) + QLatin1Char(':') +
         two(whole % 60);
}

std::optional<QString> googleEventId(const QString& eventId, const QString& sourceId) {
  const QString prefix = sourceId + QLatin1Char(':');
  if (!eventId.startsWith(prefix)) return std::nullopt;
  const QString rest = eventId.mid(prefix.size());
  const auto at = rest.indexOf(QLatin1String("@google"));
  // Covers both a missing marker (-1) and an empty id before it (0).
  if (at <= 0) return std::nullopt;
  return rest.left(at);
}

}  // namespace mp
