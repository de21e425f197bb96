#pragma once

#include "core/habits/habit_data.h"
#include "core/store/store.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace mp {

// The habit learner's memory: how this computer's user answers alerts, which
// read-outs start and which the user stops, and which suggestions were declined
// or announced. It decides nothing; the advisor reads `data()`. Never synced or
// backed up. Every change except loading saves under "habits" and emits `changed`.
class Habits : public QObject {
  Q_OBJECT

 public:
  static inline const QString kStoreKey = QStringLiteral("habits");
  static constexpr Duration kSaveDelay = seconds(5);
  // A stop within this time of a read-out's start marks that read-out as cut.
  static constexpr Duration kCutOffWindow = seconds(600);

  explicit Habits(std::shared_ptr<Store> store);

  const HabitData& data() const { return _data; }

  // Recording asks this first; the owner points it at the "learn habits" setting.
  void setEnabled(std::function<bool()> enabled) { _enabled = std::move(enabled); }

  // Reads and prunes the stored record; an unreadable one gives an empty record.
  // Neither saves nor notifies.
  QCoro::Task<> load();

  // One answered alert raised at `raisedAt`.
  void answered(Time raisedAt, const QString& how, std::int64_t offsetMinutes, const QString& profileId,
                std::int64_t snoozeMinutes, const QString& what);
  // A read-out of `source` started.
  void spoke(const QString& source, bool asked = false);
  // The user stopped a read-out of `source`.
  void cutOff(const QString& source);
  // The user declined the suggestion `tipId`; recorded even while learning is off.
  void sayNo(const QString& tipId);
  // The suggestion `tipId` was announced; recorded even while learning is off.
  void markAnnounced(const QString& tipId);
  // Drops every observation; declined and announced suggestions stay.
  void forget();

 private:
  bool _learning() const { return !_enabled || _enabled(); }
  void _save();

  std::shared_ptr<Store> _store;
  std::function<bool()> _enabled = [] { return true; };
  HabitData _data;

 signals:
  // After any change but loading.
  void changed();
};

}  // namespace mp
