#pragma once

#include "core/json/json.h"

#include <QList>

#include <exception>
#include <memory>
#include <utility>

namespace mp {

// Prints the one line that says a stored record was left out, and why.
void reportSkippedRecord(const char* what, const std::exception& failure);

// Reads a stored list: when `document` is an array, each element that is an
// object is read by R::fromJson and handed to `add`, in order; anything else
// gives nothing. A record whose reader fails is left out with one line on
// stderr; the rest of the list still loads.
template <class R, class Add>
void readStoredList(const Json& document, const char* what, Add&& add) {
  if (!document.is_array()) return;
  for (const Json& element : document) {
    if (!element.is_object()) continue;
    try {
      add(R::fromJson(element));
    } catch (const std::exception& e) {
      reportSkippedRecord(what, e);
    }
  }
}

// The records of a stored list (see readStoredList), each in its own shared handle.
template <class R, class Ptr = std::shared_ptr<R>>
QList<Ptr> readStoredRecords(const Json& document, const char* what) {
  QList<Ptr> records;
  if (document.is_array()) records.reserve(static_cast<qsizetype>(document.size()));
  readStoredList<R>(document, what, [&](R record) { records.append(std::make_shared<R>(std::move(record))); });
  return records;
}

}  // namespace mp
