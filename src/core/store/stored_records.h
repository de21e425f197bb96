#pragma once

#include "core/json/stored_list.h"
#include "core/store/store.h"

#include <QCoroTask>
#include <QList>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace mp {

// The records of a stored list and, as they were, the elements that did not read.
template <class Ptr>
struct StoredRecords {
  QList<Ptr> records;
  Json unreadable = Json::array();
};

// A record that can be read straight from its element's text, for the common
// shape, giving nullopt when its fromJson must decide instead.
template <class R>
concept ReadsPlainText = requires(std::string_view text) {
  { R::fromPlainText(text) } -> std::same_as<std::optional<R>>;
};

// Reads the list `key` of `store` as readStoredRecords reads a document, record
// by record beside the file worker: neither the text's tree nor the reading
// holds the UI thread, and each part of a long list has only one element's
// tree at a time.
template <class R, class Ptr = std::shared_ptr<R>>
QCoro::Task<StoredRecords<Ptr>> loadStoredRecords(std::shared_ptr<Store> store, QString key, const char* what) {
  // One per part, each filled by its own thread; read here only once all are done.
  auto parts = std::make_shared<std::vector<StoredRecords<Ptr>>>();
  std::function<bool(int, std::string_view)> text;
  if constexpr (ReadsPlainText<R>)
    text = [parts](int part, std::string_view element) {
      std::optional<R> record = R::fromPlainText(element);
      if (!record) return false;
      (*parts)[static_cast<std::size_t>(part)].records.append(std::make_shared<R>(std::move(*record)));
      return true;
    };
  auto reading = store->readEach(
      key, [parts](int count) { parts->assign(static_cast<std::size_t>(count), StoredRecords<Ptr>()); },
      [parts, what](int part, Json&& element) {
        StoredRecords<Ptr>& into = (*parts)[static_cast<std::size_t>(part)];
        readStoredElement<R>(
            element, what, [&](R record) { into.records.append(std::make_shared<R>(std::move(record))); },
            &into.unreadable);
      },
      std::move(text));
  co_await std::move(reading);
  if (parts->size() == 1) co_return std::move(parts->front());
  StoredRecords<Ptr> all;
  qsizetype total = 0;
  for (const StoredRecords<Ptr>& part : *parts) total += part.records.size();
  all.records.reserve(total);
  for (StoredRecords<Ptr>& part : *parts) {
    for (Ptr& record : part.records) all.records.append(std::move(record));
    for (Json& element : part.unreadable) all.unreadable.push_back(std::move(element));
  }
  co_return all;
}

}  // namespace mp
