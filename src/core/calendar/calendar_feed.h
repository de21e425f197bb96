#pragma once

#include "core/calendar/ics_reader.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

namespace mp {

class HttpClient;

// Whether `url` is a calendar feed of the account server's calendar bridge.
bool isGoogleFeed(const QString& url);

// The address a calendar source's `url` is fetched from: trimmed, "webcal://"
// read as "https://", and for a bridge feed with `fresh` the query parameter
// "fresh" set to "1" (the other parameters kept as written).
QUrl calendarFetchUrl(const QString& url, bool fresh);

// Fetches a calendar address through `http` and reads it as events of `sourceId`; a text
// without both "BEGIN:VCALENDAR" and "END:VCALENDAR" is not a feed. Throws
// std::exception with a plain sentence ("HTTP 404", "Not an iCalendar (.ics)
// feed", or the network's) that never holds the address: feed addresses carry
// secret tokens and the sentence is stored and synced.
QCoro::Task<IcsParseResult> fetchCalendar(HttpClient& http, QString url, bool fresh, QString sourceId);

}  // namespace mp
