#include "core/calendar/ics_duration.h"

namespace mp::ics {

namespace {

// Reads an optional "<digits><unit>" at pos, leaving pos alone when the unit
// is another one (the caller rejects whatever is left over). Values saturate
// far beyond any date range instead of overflowing.
void readPart(QStringView s, qsizetype& pos, char16_t unit, std::int64_t& out) {
  constexpr std::int64_t kCap = 1'000'000'000'000LL;
  qsizetype i = pos;
  std::int64_t v = 0;
  while (i < s.size() && s[i].unicode() >= u'0' && s[i].unicode() <= u'9') {
    v = std::min(kCap, v * 10 + (s[i].unicode() - u'0'));
    ++i;
  }
  if (i == pos || i >= s.size() || s[i].unicode() != unit) return;
  out = v;
  pos = i + 1;
}

}  // namespace

std::optional<Duration> parseDuration(QStringView text) {
  const QStringView s = text.trimmed();
  qsizetype pos = 0;
  bool negative = false;
  if (pos < s.size() && (s[pos] == u'+' || s[pos] == u'-')) {
    negative = s[pos] == u'-';
    ++pos;
  }
  if (pos >= s.size() || s[pos] != u'P') return std::nullopt;
  ++pos;
  std::int64_t w = 0, d = 0, h = 0, m = 0, sec = 0;
  readPart(s, pos, u'W', w);
  readPart(s, pos, u'D', d);
  if (pos < s.size() && s[pos] == u'T') {
    ++pos;
    readPart(s, pos, u'H', h);
    readPart(s, pos, u'M', m);
    readPart(s, pos, u'S', sec);
  }
  if (pos != s.size()) return std::nullopt;
  const std::int64_t total = ((w * 7 + d) * 24 + h) * 3600 + m * 60 + sec;
  // Half the range of stored times: far past any real length, and a start
  // plus this still fits the microsecond count.
  constexpr std::int64_t kMaxSeconds = Time::kMaxMs / 1000 / 2;
  const std::int64_t clamped = std::min(total, kMaxSeconds);
  return Duration(std::chrono::seconds(negative ? -clamped : clamped));
}

}  // namespace mp::ics
