#include "core/refresh/refresher.h"

#include "core/async/completion.h"
#include "core/async/spawn.h"
#include "core/refresh/refresh_sources.h"
#include "core/time/scheduler.h"

#include <memory>

namespace mp {

namespace {

// One run, shared by the wait and the three operations. The operations may
// outlive the wait: what they report after the run ended is dropped.
struct Run {
  QStringList problems;
  int pending = 3;
  bool ended = false;
  Completion done;
  Timer cap;

  void end(std::exception_ptr failure = nullptr) {
    if (ended) return;
    ended = true;
    cap.stop();
    done.finish(failure);
  }
  void add(const QStringList& lines) {
    if (!ended) problems += lines;
  }
  void finished() {
    if (--pending == 0) end();
  }
};

QCoro::Task<> calendarsPart(std::shared_ptr<Run> run, Refresher::Calendars calendars) {
  try {
    auto task = calendars();
    const QStringList lines = co_await std::move(task);
    run->add(lines);
  } catch (...) {
    run->end(std::current_exception());
  }
  run->finished();
}

QCoro::Task<> syncPart(std::shared_ptr<Run> run, SyncRefresh* sync) {
  try {
    if (sync && sync->signedIn()) {
      co_await sync->syncNow();
      if (const auto error = sync->lastError()) run->add({QStringLiteral("Sync: ") + *error});
    }
  } catch (...) {
    run->end(std::current_exception());
  }
  run->finished();
}

QCoro::Task<> mailPart(std::shared_ptr<Run> run, MailRefresh* mail) {
  // Mail never adds a problem: each account keeps its own error.
  try {
    if (mail && mail->hasAccounts()) co_await mail->checkAll();
  } catch (...) {
  }
  run->finished();
}

}  // namespace

Refresher::Refresher(Calendars calendars, SyncRefresh* sync, MailRefresh* mail, QObject* parent)
    : QObject(parent), _calendars(std::move(calendars)), _sync(sync), _mail(mail) {}

Refresher::~Refresher() = default;

void Refresher::setRefreshing(bool on) {
  if (_refreshing == on) return;
  _refreshing = on;
  emit refreshingChanged(on);
}

QCoro::Task<QStringList> Refresher::refreshEverything() {
  // A copy: co_return moves from an lvalue.
  if (_refreshing) {
    QStringList previous = _lastProblems;
    co_return previous;
  }
  setRefreshing(true);
  auto run = std::make_shared<Run>();
  // Armed before the operations start, so at the limit it comes before any of
  // their own 60-second time-outs.
  std::weak_ptr<Run> weak = run;
  run->cap.start(kWaitAtMost, [weak] {
    if (auto r = weak.lock(); r && !r->ended) {
      r->problems.append(kTooLong);
      r->end();
    }
  });
  spawn(calendarsPart(run, _calendars), QStringLiteral("Refresh calendars"));
  spawn(syncPart(run, _sync), QStringLiteral("Refresh sync"));
  spawn(mailPart(run, _mail), QStringLiteral("Refresh mail"));

  std::exception_ptr failure;
  try {
    co_await run->done;
  } catch (...) {
    failure = std::current_exception();
  }
  run->ended = true;
  _lastProblems = run->problems;
  setRefreshing(false);
  if (failure) std::rethrow_exception(failure);
  QStringList problems = _lastProblems;
  co_return problems;
}

}  // namespace mp
