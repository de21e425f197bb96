/*
 * Turns Google's calendar event JSON into GoogleEvent records along two paths that fill the same
 * fields. readGoogleEventPage drives a SAX reader over a page body: a key picks the destination,
 * the value after it goes there, and a stack of frames tells which container the parser is in.
 * googleEventOf picks the fields out of an event that is already parsed. On both paths a value of
 * the wrong type leaves its field empty, so a caller gets the same record either way.
 */
#include "google_event_list.h"

#include <utility>

namespace mps {
namespace {

using Json = nlohmann::json;

// What the value after a key goes into.
enum class EventListSlot { none, text, time, recurrence, items };
// What the value being read is.
enum class EventListFrame { page, items, event, time, recurrence, skipped };

// Reads the page as the parser walks it, keeping only the fields a feed needs. A member named
// twice counts with its last value, as it would in a parsed object.
class EventListReader {
public:
  EventListReader(GoogleEventPage& page, std::vector<GoogleEvent>& events)
      : page_(page), events_(events), first_(events.size()) {}

  bool null() { return scalar(); }
  bool boolean(bool) { return scalar(); }
  bool number_integer(Json::number_integer_t) { return scalar(); }
  bool number_unsigned(Json::number_unsigned_t) { return scalar(); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return scalar(); }
  bool binary(Json::binary_t&) { return scalar(); }

  // A string as the whole body stops the parse, since a page must be an object. Elsewhere it is
  // stored only as a recurrence rule or when the last key asked for text: in "start": "x" the slot
  // is time, so the string is dropped.
  bool string(Json::string_t& value) {
    if (frames_.empty()) return false;
    switch (frames_.back()) {
      case EventListFrame::recurrence:
        rules_->push_back(std::move(value));
        break;
      case EventListFrame::page:
      case EventListFrame::event:
      case EventListFrame::time:
        if (slot_ == EventListSlot::text) *text_ = std::move(value);
        break;
      default:
        break;
    }
    slot_ = EventListSlot::none;
    return true;
  }

  bool start_object(std::size_t) {
    if (frames_.empty()) return push(EventListFrame::page);
    // A slot serves one value, the one right after its key, so it is used up here whatever that
    // value turns out to be.
    const auto slot = std::exchange(slot_, EventListSlot::none);
    switch (frames_.back()) {
      case EventListFrame::items:
        // Growing the vector may move the earlier events and leave text_, time_ and rules_
        // pointing at old storage. Each has to be set again by a key before anything is written
        // through it, as eventKey does.
        events_.emplace_back();
        return push(EventListFrame::event);
      case EventListFrame::page:
      case EventListFrame::event:
      case EventListFrame::time:
        if (slot == EventListSlot::time) {
          time_->present = true;
          return push(EventListFrame::time);
        }
        // An unwanted object is still walked, but its keys pick no slot and containers inside it
        // are skipped too, so an "id" nested in it can't overwrite the event's own.
        return push(EventListFrame::skipped);
      default:
        return push(EventListFrame::skipped);
    }
  }

  bool start_array(std::size_t) {
    if (frames_.empty()) return false;
    const auto slot = std::exchange(slot_, EventListSlot::none);
    if (frames_.back() == EventListFrame::page && slot == EventListSlot::items) return push(EventListFrame::items);
    if (frames_.back() == EventListFrame::event && slot == EventListSlot::recurrence) return push(EventListFrame::recurrence);
    return push(EventListFrame::skipped);
  }

  bool end_object() { return pop(); }
  bool end_array() { return pop(); }

  bool key(Json::string_t& name) {
    slot_ = EventListSlot::none;
    switch (frames_.back()) {
      case EventListFrame::page:
        if (name == "items") {
          // A repeated "items" drops what the earlier one added but keeps the events from before
          // this page: with 250 held at the start and 3 added since, the vector goes back to 250.
          events_.erase(events_.begin() + std::ptrdiff_t(first_), events_.end());
          slot_ = EventListSlot::items;
        } else if (name == "timeZone") {
          text(page_.timeZone);
        } else if (name == "nextPageToken") {
          text(page_.nextPageToken);
        }
        break;
      case EventListFrame::event:
        eventKey(events_.back(), name);
        break;
      case EventListFrame::time:
        if (name == "date") text(time_->date);
        else if (name == "dateTime") text(time_->dateTime);
        else if (name == "timeZone") text(time_->timeZone);
        break;
      default:
        break;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
  void eventKey(GoogleEvent& e, const std::string& name) {
    if (name == "id") text(e.id);
    else if (name == "status") text(e.status);
    else if (name == "summary") text(e.summary);
    else if (name == "location") text(e.location);
    else if (name == "description") text(e.description);
    else if (name == "updated") text(e.updated);
    else if (name == "recurringEventId") text(e.recurringEventId);
    else if (name == "start") time(e.start);
    else if (name == "end") time(e.end);
    else if (name == "originalStartTime") time(e.originalStartTime);
    else if (name == "recurrence") {
      // Set on the key alone, so "recurrence": null counts as present with no rules.
      e.hasRecurrence = true;
      e.recurrence.clear();
      rules_ = &e.recurrence;
      slot_ = EventListSlot::recurrence;
    }
  }

  // Clearing at the key, not at the value, is what makes the last of two members count: "summary":
  // "a" followed by "summary": null ends empty.
  void text(std::string& into) {
    into.clear();
    text_ = &into;
    slot_ = EventListSlot::text;
  }

  // The reset also takes `present` back to false; only an object as the value sets it again.
  void time(GoogleTime& into) {
    into = GoogleTime();
    time_ = &into;
    slot_ = EventListSlot::time;
  }

  bool scalar() {
    slot_ = EventListSlot::none;
    // The stack is empty only outside the page's object, so a bare number or null as the whole
    // body fails the parse.
    return !frames_.empty();
  }

  bool push(EventListFrame frame) {
    frames_.push_back(frame);
    return true;
  }

  // The parser reports an end only for a container it has opened, so there is a frame to remove.
  bool pop() {
    frames_.pop_back();
    return true;
  }

  GoogleEventPage& page_;
  std::vector<GoogleEvent>& events_;
  const std::size_t first_;  // the first of this page's events
  std::vector<EventListFrame> frames_;
  EventListSlot slot_ = EventListSlot::none;
  std::string* text_ = nullptr;
  GoogleTime* time_ = nullptr;
  std::vector<std::string>* rules_ = nullptr;
};

std::string eventListText(const Json& object, const char* name) {
  auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

GoogleTime eventListTime(const Json& event, const char* name) {
  auto found = event.find(name);
  if (found == event.end() || !found->is_object()) return {};
  return {true, eventListText(*found, "date"), eventListText(*found, "dateTime"), eventListText(*found, "timeZone")};
}

}  // namespace

std::optional<GoogleEventPage> readGoogleEventPage(std::string_view body, std::vector<GoogleEvent>& events) {
  GoogleEventPage page;
  const std::size_t before = events.size();
  EventListReader reader(page, events);
  // False for malformed JSON, for text after the object and for a callback that refused. Events
  // stored before the failure was found are taken off again.
  if (!Json::sax_parse(body.begin(), body.end(), &reader)) {
    events.erase(events.begin() + std::ptrdiff_t(before), events.end());
    return std::nullopt;
  }
  return page;
}

std::optional<GoogleEvent> googleEventOf(const Json& event) {
  if (!event.is_object()) return std::nullopt;
  GoogleEvent e;
  e.id = eventListText(event, "id");
  e.status = eventListText(event, "status");
  e.summary = eventListText(event, "summary");
  e.location = eventListText(event, "location");
  e.description = eventListText(event, "description");
  e.updated = eventListText(event, "updated");
  e.recurringEventId = eventListText(event, "recurringEventId");
  e.start = eventListTime(event, "start");
  e.end = eventListTime(event, "end");
  e.originalStartTime = eventListTime(event, "originalStartTime");
  // As in the reader, the member's presence is noted before its type is looked at, and entries
  // that aren't strings are left out.
  if (auto rules = event.find("recurrence"); rules != event.end()) {
    e.hasRecurrence = true;
    if (rules->is_array())
      for (const auto& rule : *rules)
        if (rule.is_string()) e.recurrence.push_back(rule.get<std::string>());
  }
  return e;
}

}  // namespace mps
