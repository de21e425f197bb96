#pragma once

#include "core/time/time.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <functional>

namespace mp {

class MailRefresh;
class SyncRefresh;

// Brings the calendars, the account sync and the mail up to date at once, with
// one program-wide flag that every refresh button follows. One instance lives
// as long as the program.
class Refresher : public QObject {
  Q_OBJECT

 public:
  static constexpr Duration kWaitAtMost = seconds(60);
  static inline const QString kTooLong =
      QStringLiteral("Some of it took too long; it carries on in the background.");

  // Refreshes every enabled calendar address; one sentence per failed one.
  using Calendars = std::function<QCoro::Task<QStringList>()>;

  // A null sync or mail is a service that is absent; it is left out.
  Refresher(Calendars calendars, SyncRefresh* sync, MailRefresh* mail, QObject* parent = nullptr);
  ~Refresher() override;

  bool refreshing() const { return _refreshing; }
  // The problems of the last run that ended.
  const QStringList& lastRefreshProblems() const { return _lastProblems; }

  // Runs the three refreshes side by side and gives their problems, empty when
  // all went well; waits at most 60 seconds, then leaves them running. During
  // a run it gives the previous run's problems at once.
  QCoro::Task<QStringList> refreshEverything();

 signals:
  void refreshingChanged(bool refreshing);

 private:
  void setRefreshing(bool on);

  Calendars _calendars;
  SyncRefresh* _sync;
  MailRefresh* _mail;
  bool _refreshing = false;
  QStringList _lastProblems;
};

}  // namespace mp
