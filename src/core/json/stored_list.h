#pragma once

#include "core/json/compact_json_writer.h"
#include "core/json/json.h"
#include "core/json/json_write.h"

#include <QList>

#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace mp {

// Prints the one line that says a stored record was left out, and why.
void reportSkippedRecord(const char* what, const std::exception& failure);

// One element of a stored list, as readStoredList reads it.
template <class R, class Add>
void readStoredElement(const Json& element, const char* what, Add&& add, Json* unreadable = nullptr) {
  try {
    if (element.is_object()) {
      add(R::fromJson(element));
      return;
    }
  } catch (const std::exception& e) {
    reportSkippedRecord(what, e);
  }
  if (unreadable) unreadable->push_back(element);
}

// Reads a stored list: when `document` is an array, each element that is an
// object is read by R::fromJson and handed to `add`, in order; anything else
// gives nothing. A record whose reader fails is left out with one line on
// stderr; the rest of the list still loads. With `unreadable`, every element
// left out is appended to it as it was, so a save can write it back.
template <class R, class Add>
void readStoredList(const Json& document, const char* what, Add&& add, Json* unreadable = nullptr) {
  if (!document.is_array()) return;
  for (const Json& element : document) readStoredElement<R>(element, what, add, unreadable);
}

// The records of a stored list (see readStoredList), each in its own shared handle.
template <class R, class Ptr = std::shared_ptr<R>>
QList<Ptr> readStoredRecords(const Json& document, const char* what, Json* unreadable = nullptr) {
  QList<Ptr> records;
  if (document.is_array()) records.reserve(static_cast<qsizetype>(document.size()));
  readStoredList<R>(
      document, what, [&](R record) { records.append(std::make_shared<R>(std::move(record))); }, unreadable);
  return records;
}

// A stored list the other way: each record through its own writer, in list
// order, then the elements in `unreadable` (when it is a list) as they were.
template <class Ptr>
Json jsonArrayOf(const QList<Ptr>& records, const Json& unreadable = Json()) {
  Json array = Json::array();
  auto& elements = array.get_ref<Json::array_t&>();
  elements.reserve(static_cast<std::size_t>(records.size()) + (unreadable.is_array() ? unreadable.size() : 0));
  for (const Ptr& r : records) elements.push_back(r->toJson());
  if (unreadable.is_array()) elements.insert(elements.end(), unreadable.begin(), unreadable.end());
  return array;
}

// The compact text of jsonArrayOf(records, unreadable), byte for byte, written
// record by record without building the tree.
template <class Ptr>
std::string compactArrayTextOf(const QList<Ptr>& records, const Json& unreadable = Json()) {
  std::string text;
  CompactJsonWriter out(text);
  out.punctuation('[');
  bool first = true;
  const auto comma = [&] {
    if (!first) out.punctuation(',');
    first = false;
  };
  for (const Ptr& r : records) {
    comma();
    writeJsonObject(out, *r);
  }
  if (unreadable.is_array())
    for (const Json& element : unreadable) {
      comma();
      out.value(element);
    }
  out.punctuation(']');
  return text;
}

}  // namespace mp
