#pragma once
// A Google calendar's events as an iCalendar text that calendar programs subscribe to.

#include "google_event_list.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace mps {

// Milliseconds since the epoch of an RFC 3339 time ("2025-03-09T14:05:00+01:00", "…Z").
std::optional<std::int64_t> rfc3339Ms(const std::string& text);

// `events` are the items of Google's event list with series kept whole ("singleEvents" false);
// `zone` is the calendar's own time zone, used where an event names none.
// A series keeps its UID and RRULE with its clock time in its zone; an instance changed on its
// own becomes an event of its own (its own UID) with that occurrence left out of the series,
// so each event's UID leads back to the one Google event that saving it changes.
std::string icsFeed(const std::vector<GoogleEvent>& events, const std::string& name, const std::string& zone);
// The same of the items as Google's JSON; items that are not objects are left out.
std::string icsFeed(const nlohmann::json& events, const std::string& name, const std::string& zone);

}  // namespace mps
