#include "core/calendar/calendar_feed.h"

#include "core/async/background.h"
#include "core/net/http_client.h"

#include <QByteArrayList>

#include <memory>
#include <stdexcept>
#include <utility>

namespace mp {

namespace {

constexpr Duration kFetchDeadline = seconds(25);
constexpr qint64 kMaxFeedBytes = 50LL * 1024 * 1024;
const QString kWebcal = QStringLiteral("webcal://");

// Sets "fresh=1" on the encoded query, replacing every earlier value in place
// and leaving the other parameters byte for byte.
void setFresh(QUrl& url) {
  QByteArrayList items;
  bool set = false;
  const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
  for (const QByteArray& item : query.split('&')) {
    if (item.isEmpty()) continue;
    if (item == "fresh" || item.startsWith("fresh=")) {
      if (!set) items.append("fresh=1");
      set = true;
      continue;
    }
    items.append(item);
  }
  if (!set) items.append("fresh=1");
  url.setQuery(QString::fromLatin1(items.join('&')), QUrl::TolerantMode);
}

}  // namespace

bool isGoogleFeed(const QString& url) { return url.contains(u"/calendar/feed/"); }

QUrl calendarFetchUrl(const QString& url, bool fresh) {
  QString address = url.trimmed();
  if (address.startsWith(kWebcal)) address = QStringLiteral("https://") + address.mid(kWebcal.size());
  QUrl parsed(address, QUrl::StrictMode);
  if (fresh && parsed.isValid() && isGoogleFeed(address)) setFresh(parsed);
  return parsed;
}

QCoro::Task<IcsParseResult> fetchCalendar(HttpClient& http, QString url, bool fresh, QString sourceId) {
  HttpRequest request{
      .url = calendarFetchUrl(url, fresh),
      .headers = {{"User-Agent", "MirelPindle/0.1"}},
      .deadline = kFetchDeadline,
      .maxBodyBytes = kMaxFeedBytes,
  };
  QCoro::Task<HttpResponse> sending = http.send(std::move(request));
  HttpResponse response = co_await std::move(sending);
  if (response.status != 200) throw std::runtime_error("HTTP " + std::to_string(response.status));
  // A large feed takes seconds to read (200,000 events: about five): it is
  // read on a thread of its own, so the UI never waits for it.
  auto read = std::make_shared<IcsParseResult>();
  QCoro::Task<> reading = runInBackground(
      [body = std::move(response.body), sourceId, read]() mutable {
        // Taken out of the task, so it is freed here and not where the task ends.
        const QByteArray bytes = std::exchange(body, {});
        // Malformed UTF-8 becomes U+FFFD.
        const QString text = QString::fromUtf8(bytes);
        // Without its end the text was cut off: reading it would replace the
        // calendar's events with part of them, or none.
        if (!text.contains(u"BEGIN:VCALENDAR") || !text.contains(u"END:VCALENDAR"))
          throw std::runtime_error("Not an iCalendar (.ics) feed");
        *read = parseIcs(text, sourceId);
      },
      QStringLiteral("Calendar read"));
  co_await std::move(reading);
  co_return std::move(*read);
}

}  // namespace mp
