#pragma once
// The fields of Google's calendar events that a feed is written from, read from a page of
// Google's event list in one pass: a calendar of thousands of events is never held as JSON.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mps {

// Google's {date | dateTime, timeZone}; `present` when the member was an object.
struct GoogleTime {
  bool present = false;
  std::string date, dateTime, timeZone;
};

// One item of the event list. Text members are empty where Google sent none or no string.
struct GoogleEvent {
  std::string id, status, summary, location, description, updated, recurringEventId;
  GoogleTime start, end, originalStartTime;
  bool hasRecurrence = false;            // the member is there, whatever it holds
  std::vector<std::string> recurrence;   // its strings, when it is an array
};

struct GoogleEventPage {
  std::string timeZone, nextPageToken;
};

// Reads a page of the list, adding the object items of its "items" to `events` in place; none,
// with `events` as they were, when the body is not one JSON object.
std::optional<GoogleEventPage> readGoogleEventPage(std::string_view body, std::vector<GoogleEvent>& events);

// The same fields of an event held as JSON; none when it is not an object.
std::optional<GoogleEvent> googleEventOf(const nlohmann::json& event);

}  // namespace mps
