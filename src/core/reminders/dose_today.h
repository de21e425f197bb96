#pragma once

#include "core/enum_names.h"
#include "core/records/record_ptrs.h"
#include "core/time/time.h"

#include <optional>

namespace mp {

// Where one of today's doses stands. The doses to take are those due, late or missed.
enum class DoseState {
  due,       // later today
  late,      // earlier today, not answered yet
  missed,    // from an earlier day, still not answered
  taken,     // answered today
  skipped,   // answered today
  asNeeded,  // a medication taken as needed
};

template <>
struct EnumNames<DoseState> {
  static constexpr std::string_view type = "DoseState";
  static constexpr std::array<std::string_view, 6> names{"due", "late", "missed", "taken", "skipped", "asNeeded"};
};

// One row of today's doses (ReminderQueries::dosesToday).
struct DoseToday {
  // The dose reminder; the one to hand to takeDose and skipDose.
  ReminderPtr reminder;
  // The dose time when due, late or missed; the time of the history entry when
  // taken or skipped; the last intake (meta "lastTaken") when as needed, none
  // when never taken.
  std::optional<Time> time;
  DoseState state = DoseState::due;

  // Due, late or missed.
  bool toTake() const { return state == DoseState::due || state == DoseState::late || state == DoseState::missed; }
};

}  // namespace mp
