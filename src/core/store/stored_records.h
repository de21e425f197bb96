#pragma once

#include "core/json/stored_list.h"
#include "core/store/store.h"

#include <QCoroTask>
#include <QList>

#include <memory>

namespace mp {

// The records of a stored list and, as they were, the elements that did not read.
template <class Ptr>
struct StoredRecords {
  QList<Ptr> records;
  Json unreadable = Json::array();
};

// Reads the list `key` of `store` as readStoredRecords reads a document, record
// by record on the file worker: neither the text's tree nor the reading holds
// the UI thread, and only one element's tree exists at a time.
template <class R, class Ptr = std::shared_ptr<R>>
QCoro::Task<StoredRecords<Ptr>> loadStoredRecords(std::shared_ptr<Store> store, QString key, const char* what) {
  // Filled on the worker; read here only once the worker is done with it.
  auto result = std::make_shared<StoredRecords<Ptr>>();
  auto reading = store->readEach(
      key, [result] { *result = StoredRecords<Ptr>(); },
      [result, what](Json&& element) {
        readStoredElement<R>(
            element, what, [&](R record) { result->records.append(std::make_shared<R>(std::move(record))); },
            &result->unreadable);
      });
  co_await std::move(reading);
  co_return std::move(*result);
}

}  // namespace mp
