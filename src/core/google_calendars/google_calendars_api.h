#pragma once

#include "core/google_calendars/google_calendar_list.h"
#include "core/json/json.h"
#include "core/time/time.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace mp {

class HttpClient;
struct HttpResponse;

// A bridge call that failed; the message is the sentence for the user.
class GoogleCalendarsException : public std::runtime_error {
 public:
  explicit GoogleCalendarsException(const QString& message)
      : std::runtime_error(message.toStdString()), _message(message) {}
  const QString& message() const { return _message; }

 private:
  QString _message;
};

// An event written into a Google calendar through the bridge.
struct GoogleEventChange {
  bool allDay = false;
  QString description;
  Time end;
  QString feed;  // the calendar's feed address
  std::optional<QString> id;  // none for a new event
  QString location;
  Time start;
  QString title;
};

// The account server's Google calendar bridge. Keeps no state between calls.
class GoogleCalendarsApi {
 public:
  GoogleCalendarsApi(QString server, QString token, HttpClient& client);

  QCoro::Task<GoogleCalendarList> list();
  // The page that links a further Google account.
  QCoro::Task<QString> connectUrl();
  // The calendar's feed address, published on request.
  QCoro::Task<QString> feed(GoogleCalendar calendar);
  QCoro::Task<> disconnect(GoogleAccount account);
  // The Google event id of the saved event, none when the bridge gave none.
  QCoro::Task<std::optional<QString>> saveEvent(GoogleEventChange event);
  QCoro::Task<> deleteEvent(QString feed, QString id);

  // "2025-05-01" of the time as given.
  static QString _date(Time time);
  // "2025-03-09T14:05:00+01:00" in local time, no fraction.
  static QString _iso(Time time);

 private:
  QCoro::Task<Json> _send(QByteArray method, QString path, std::optional<Json> body, Duration deadline);
  [[noreturn]] static void _fail(const HttpResponse& response);
  static QString _address(const Json& reply);

  QString _server;
  QString _token;
  HttpClient& _client;
};

// The Google event id inside the id of an event read from a bridge feed.
std::optional<QString> googleEventId(const QString& eventId, const QString& sourceId);

}  // namespace mp
