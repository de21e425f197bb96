#pragma once

#include "core/alerts/active_alert.h"
#include "core/alerts/planned_alert.h"
#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/fake_audio_player.h"
#include "support/state_fixture.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace mp::test {

// A loaded AppState (no welcome items) on virtual time with a recording
// desktop (presenter, speaker, full-screen test, audio), for tests of the alert engine.
class AlertFixture : public testing::Test {
 protected:
  explicit AlertFixture(Time start = Time::fromLocal(2026, 12, 16, 9, 0));
  ~AlertFixture() override;

  struct Presented {
    Time at;
    ActiveAlertPtr alert;
  };
  struct Spoken {
    Time at;
    QString text;
    QString source;
  };
  struct Rung {
    Time at;
    QString tone;   // the tone id of the file played
    double volume;  // the volume it started at
  };

  // A reminder due at `due` with its own offsets, added and planned for.
  ReminderPtr addReminder(const QString& id, Time due, QList<int> offsets, Reminder base = {});
  // Changes the settings as the test needs them, without re-planning.
  void withSettings(const std::function<void(Settings&)>& change);
  // Re-plans as every change does.
  void replan(bool catchUp = false) { state.reschedule(catchUp); }
  Time now() const { return f.time.now(); }
  void advance(Duration d) { f.time.advance(d); }

  // What is in `active`, newest first, as keys.
  QStringList activeKeys() const;
  // History entries, oldest first, as "kind: title".
  QStringList historyLines() const;
  // Every sound started, in order.
  std::vector<Rung> rings();
  // When the alert timer expires, or none; writes the pending saves first.
  std::optional<Duration> alertTimerIn();

  // The desktop: presenting records, and waits `presentTakes` or fails when asked.
  std::vector<Presented> presented;
  std::vector<Spoken> spoken;
  Duration presentTakes{0};
  bool presentFails = false;
  std::function<bool()> gaming;  // unset: no game in front

  StateFixture f;
  AppState& state;
};

}  // namespace mp::test
