#include "core/state/app_state.h"

#include "core/time/clock.h"

namespace mp {

namespace {

// Fired records and done occurrences are kept this long.
constexpr Duration kFiredKeep = seconds(864000);

}  // namespace

void AppState::reschedule([[maybe_unused]] bool catchUpMissed) {
  if (!loaded) return;
  alertTimer.stop();
  // Planning and firing are not built yet: no alert is planned, none is due.
}

void AppState::_pruneFired() {
  const std::int64_t cutoff = (now() - kFiredKeep).ms();
  std::erase_if(fired, [&](const auto& entry) { return entry.second < cutoff; });
  std::erase_if(doneOcc, [&](const QString& occurrence) {
    bool ok = false;
    const qlonglong startMs = occurrence.mid(occurrence.lastIndexOf(QLatin1Char('@')) + 1).toLongLong(&ok);
    return (ok ? startMs : 0) < cutoff;
  });
}

}  // namespace mp
