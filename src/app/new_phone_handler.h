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

// A new phone notification as the handler needs it: copied out of the phone
// hub, which prunes and rebuilds its items.
struct PhoneNotice {
  QString id;
  // The phone app's package id, which the per-app settings name.
  QString app;
  // Its display name, which titles name.
  QString appName;
  QString title;
  // The hub's headline of the item (its title, or its text's start).
  QString headline;
  QString text;
};

// Turns each new phone notification into a history entry, an info alert or a
// to-do as the app's mode says, and a read-out of everything that arrived
// within 4 s of the last arrival.
class NewPhoneHandler {
 public:
  static constexpr Duration kBatchWait = seconds(4);

  struct Hub {
    // Removes the item from the phone hub.
    std::function<void(const QString& id)> dismiss;
    // Adds the item as a to-do.
    std::function<void(const PhoneNotice& notice)> toTodo;
  };

  // None is owned; `speaker` may be null (nothing is spoken).
  NewPhoneHandler(AppState& state, ReadOutGate gate, Speaker* speaker, Hub hub);

  // One item new to the hub (not an update, not one received quietly).
  void onNewItem(const PhoneNotice& notice);

  // "Messages: Anna", or the title alone when the app has no name.
  static QString titleOf(const PhoneNotice& notice);

 private:
  QCoro::Task<> readOut();

  AppState& _state;
  ReadOutGate _gate;
  Speaker* _speaker;
  Hub _hub;
  QList<PhoneNotice> _batch;
  Timer _timer;
};

}  // namespace mp
