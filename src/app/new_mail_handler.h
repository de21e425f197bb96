#pragma once

#include "app/read_out_gate.h"
#include "core/time/scheduler.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace mp {

class AppState;
class Speaker;

// A new mail as the handler needs it: copied out of the mail list, which
// prunes and rebuilds its items.
struct NewMail {
  QString key;
  QString sender;
  QString subject;
  // The body; may fail or take long.
  std::function<QCoro::Task<QString>()> loadBody;
};

// Turns the mails new in a check into history entries, one info alert and a
// read-out of everything that arrived within 4 s of the last arrival.
class NewMailHandler {
 public:
  static constexpr Duration kBatchWait = seconds(4);
  static constexpr Duration kBodyWait = seconds(20);
  static constexpr int kBodiesRead = 3;

  // None is owned; `speaker` may be null (nothing is spoken).
  NewMailHandler(AppState& state, ReadOutGate gate, Speaker* speaker);

  // The mails new in one check; never called with none.
  void onNewMail(const QList<NewMail>& mails);

 private:
  QCoro::Task<> readOut();

  AppState& _state;
  ReadOutGate _gate;
  Speaker* _speaker;
  QList<NewMail> _batch;
  Timer _timer;
};

// The body, or "" when it fails, takes longer than `limit` or could not be
// loaded. A late body is dropped where nothing reads it.
QCoro::Task<QString> bodyWithin(std::function<QCoro::Task<QString>()> load, Duration limit);

}  // namespace mp
