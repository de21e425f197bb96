#pragma once

#include "core/collections/state_data.h"
#include "core/narration/spoken_item.h"
#include "core/ports/desktop_ports.h"
#include "core/settings/settings.h"
#include "core/time/scheduler.h"
#include "core/time/time.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace mp {

namespace test {
struct AppStateInternals;
}

class ChangeQueue;
class Habits;
class SoundEngine;

// Options of NarrationService::narrate.
struct NarrateOptions {
  // From the timer: spoken only while the voice speaks unasked, outside quiet
  // hours, with no alert tone playing and no game in front.
  bool scheduled = false;
  // None for the `narrationScope` setting.
  std::optional<NarrationScope> scope;
};

// The spoken summaries: their schedule, their texts and saying them.
class NarrationService {
  friend struct test::AppStateInternals;

 public:
  // `doneOcc`: the occurrence keys of event occurrences marked done.
  NarrationService(const StateData& data, ChangeQueue& changes, const std::set<QString>& doneOcc, SoundEngine& sound,
                   Habits& habits, DesktopPorts ports);
  ~NarrationService();
  NarrationService(const NarrationService&) = delete;
  NarrationService& operator=(const NarrationService&) = delete;

  // Re-arms the timer for the next scheduled summary; nothing until loaded,
  // while summaries are off or without a speaker.
  void arm();
  void stop();
  // When the next scheduled summary is due; none when none is armed.
  std::optional<Time> next() const { return _next; }

  // Builds the summary, chimes, logs "spoke" and hands it to the speaker;
  // completes when it was spoken or dropped.
  QCoro::Task<> narrate(NarrateOptions options = {});
  // The summary of `scope` (none: the setting) as it would be said now; empty
  // when there is nothing to say and an unasked summary may stay silent.
  QString narrationText(bool asked, std::optional<NarrationScope> scope) const;
  // The daily briefing's subtitle: "2 reminders and 1 event today".
  QString briefingText(Time day) const;

 private:
  QCoro::Task<> _scheduled();
  // What happens in [from, to), by time; what is already under way at `from`
  // goes to `nowList`.
  QList<SpokenItem> _spokenItems(Time from, Time to, QStringList& nowList) const;
  // The time of day as said, by `use24h`.
  QString _sayTime(Time at) const;
  // " On your to-do list: …" or empty.
  QString _undatedBit() const;
  // " Pinned notes: …" or empty.
  QString _notesBit() const;

  const StateData& _data;
  ChangeQueue& _changes;
  const std::set<QString>& _doneOcc;
  SoundEngine& _sound;
  Habits& _habits;
  const DesktopPorts _ports;
  Timer _timer;
  std::optional<Time> _next;
};

}  // namespace mp
