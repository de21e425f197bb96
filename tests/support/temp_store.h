#pragma once

#include "core/store/store.h"
#include "support/await.h"

#include <QTemporaryDir>

#include <memory>

namespace mp::test {

// A document store over a fresh temporary folder, with synchronous helpers for
// tests that check what reached the disk. Pending and running writes end before
// the folder is removed.
class TempStore {
 public:
  TempStore() : store(await(Store::at(_dir.path() + QStringLiteral("/data")))) {}
  ~TempStore() { flush(); }
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  void flush() { await(store->flush()); }
  Json read(const QString& key) { return await(store->read(key)); }
  // Writes every pending value now and returns the document of `key` as read back.
  Json flushAndRead(const QString& key) {
    flush();
    return read(key);
  }

 private:
  QTemporaryDir _dir;

 public:
  std::shared_ptr<Store> store;
};

}  // namespace mp::test
