/*
 * Holds the habit record in memory, adds to it as alerts are answered and read-outs start or stop,
 * and hands it to the store. Observations are dropped while _learning() is false, but declines and
 * announcements are still recorded. Changes end in _save(), which also emits changed(); load()
 * replaces the record without either.
 */
#include "core/habits/habits.h"

#include "core/time/clock.h"

#include <algorithm>

namespace mp {

Habits::Habits(std::shared_ptr<Store> store) : _store(std::move(store)) {}

QCoro::Task<> Habits::load() {
  const Json document = co_await _store->read(kStoreKey, Store::Shape::Object);
  HabitData data;
  try {
    if (document.is_object()) data = HabitData::fromJson(document);
  } catch (const JsonFormatError&) {
    data = HabitData();  // an unreadable record starts over, without a report
  }
  // Entries that expired since the last save are removed before the record is put to use.
  data.prune(now());
  _data = std::move(data);
}

void Habits::answered(Time raisedAt, const QString& how, std::int64_t offsetMinutes, const QString& profileId,
                      std::int64_t snoozeMinutes, const QString& what) {
  if (!_learning()) return;
  const Time at = now();
  // A clock set back makes the answer come before the alert: count it as instant.
  const std::int64_t took = std::max<std::int64_t>(0, wholeSeconds(at - raisedAt));
  _data.answers.push_back({raisedAt, what, how, snoozeMinutes, took, offsetMinutes, profileId});
  _data.prune(at);
  _save();
}

void Habits::spoke(const QString& source, bool asked) {
  if (!_learning()) return;
  _data.spoken.push_back({now(), source, false, asked});
  _save();
}

void Habits::cutOff(const QString& source) {
  if (!_learning()) return;
  const Time at = now();
  auto& spoken = _data.spoken;
  // Searches from the newest entry back. Marking the read-out that was already recorded keeps it
  // from being counted twice; outside the window a new, already cut entry is added.
  const auto last = std::find_if(spoken.rbegin(), spoken.rend(), [&](const Spoken& s) { return s.src == source && !s.asked; });
  if (last != spoken.rend() && at - last->t < kCutOffWindow)
    *last = {last->t, last->src, true, false};
  else
    spoken.push_back({at, source, true, false});
  _save();
}

void Habits::sayNo(const QString& tipId) {
  _data.setNo(tipId, now().ms());
  _save();
}

void Habits::markAnnounced(const QString& tipId) {
  if (!_data.announced.contains(tipId)) _data.announced.append(tipId);
  _data.lastAnnounced = now().ms();
  _save();
}

// Keeps declined and announced tips so they stay known; lastAnnounced returns to 0.
void Habits::forget() {
  HabitData empty;
  empty.no = _data.no;
  empty.announced = _data.announced;
  _data = std::move(empty);
  _save();
}

void Habits::_save() {
  _store->write(kStoreKey, _data.toJson(), kSaveDelay);
  emit changed();
}

}  // namespace mp
