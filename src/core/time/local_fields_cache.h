#pragma once

#include "core/time/time.h"

#include <QDate>

#include <cstdint>
#include <unordered_map>

namespace mp {

// The local date and minute of the day of many instants, as Time::local()
// gives them, for loops over thousands of times: the zone's offset is looked
// up once per hour of UTC time rather than once per instant. An hour in which
// the offset changes is converted instant by instant.
class LocalFieldsCache {
 public:
  struct Fields {
    QDate date;
    int minuteOfDay = 0;
  };

  Fields at(Time t);

 private:
  int offsetAt(std::int64_t ms);

  std::unordered_map<std::int64_t, int> _offsets;  // ms since the epoch → offset in seconds
};

}  // namespace mp
