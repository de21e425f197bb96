/*
 * Runs jobs off the UI thread in two pools: one limited to a single thread, which keeps jobs in
 * order, and one that runs several at once.
 */
#include "core/store/file_worker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <malloc.h>

namespace mp {

struct FileWorker::Impl {
  QThreadPool pool;
  QThreadPool beside;
};

FileWorker& FileWorker::instance() {
  static FileWorker worker;
  return worker;
}

FileWorker::FileWorker() : _impl(new Impl) {
  _impl->pool.setMaxThreadCount(1);
  // The thread never expires while idle.
  _impl->pool.setExpiryTimeout(-1);
}

FileWorker::~FileWorker() {
  _impl->beside.waitForDone();
  _impl->pool.waitForDone();
  delete _impl;
}

void FileWorker::post(std::function<void()> job, std::function<void()> done, bool beside) {
  (beside ? _impl->beside : _impl->pool).start([job = std::move(job), done = std::move(done)]() mutable {
    job();
    // Posted after the job has returned, so `done` sees everything the job stored.
    if (done) QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(done), Qt::QueuedConnection);
  });
}

void FileWorker::returnFreedMemory() {
  // Queued behind the frees handed over before; trims every heap, not only the worker's.
  post([] { malloc_trim(0); }, nullptr);
}

}  // namespace mp
