#pragma once

#include <QByteArray>

#include <ctime>

namespace mp::test {

// Switches the process zone for one test body; prefer a "// test-zones:" line
// when the whole file depends on the zone.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) : _previous(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~ScopedTimeZone() {
    qputenv("TZ", _previous);
    tzset();
  }

 private:
  QByteArray _previous;
};

}  // namespace mp::test
