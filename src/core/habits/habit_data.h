#pragma once

#include "core/json/json.h"
#include "core/time/time.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace mp {

// One answered alert. Field names are the JSON keys.
struct AlertAnswer {
  Time t;               // when the alert was raised
  QString w;            // what: "reminder", "event", "phone", "email", "briefing" or "other"
  QString h;            // how: "done", "snooze", "dismiss" or "clearAll"
  std::int64_t z = 0;   // snooze minutes; 0 when not snoozed
  std::int64_t s = 0;   // whole seconds from raising to answering, never below 0
  std::int64_t o = 0;   // early-warning offset in minutes
  QString p;            // alert profile id, "" when unknown

  Json toJson() const;
  // Throws JsonFormatError when a number member holds something else or "t" is out of range.
  static AlertAnswer fromJson(const Json& json);
};

// One read-out that started speaking, or was stopped.
struct Spoken {
  Time t;
  QString src;          // the voice router's name of the source ("alert", "narration", …)
  bool cut = false;     // the user stopped it
  bool asked = false;   // the user asked for it; JSON key "ask"

  Json toJson() const;
  static Spoken fromJson(const Json& json);
};

// What the habit learner has seen on this computer.
struct HabitData {
  static constexpr Duration kKeepObservations = seconds(5'184'000);  // 60 days
  static constexpr Duration kKeepDeclines = seconds(10'368'000);     // 120 days
  static constexpr std::size_t kMaxEntries = 1500;

  std::vector<AlertAnswer> answers;  // oldest first
  std::vector<Spoken> spoken;        // oldest first
  std::vector<Time> opens;           // only ever read from older documents
  std::vector<std::pair<QString, std::int64_t>> no;  // tip id → ms of the last decline, insertion order
  QStringList announced;             // tip ids, insertion order, no repeats
  std::int64_t lastAnnounced = 0;    // ms; 0 = never

  // Declines and announcements do not count.
  bool isEmpty() const { return answers.empty() && spoken.empty() && opens.empty(); }

  // Drops observations older than 60 days, keeps the last 1500 of each list and
  // forgets declines older than 120 days.
  void prune(Time now);

  // Records a decline of `tipId` at `ms`, replacing an earlier one in place.
  void setNo(const QString& tipId, std::int64_t ms);

  Json toJson() const;
  // Tolerant of missing members; throws JsonFormatError when the document cannot
  // be read as a whole (a number member holding text, "opens" or "announced" not
  // an array, "no" not an object, a time out of range).
  static HabitData fromJson(const Json& json);
};

}  // namespace mp
