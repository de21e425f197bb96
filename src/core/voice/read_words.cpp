/*
 * Maps the name of a read-out kind to one of four word limits in Settings, so that reading and
 * writing share one lookup.
 */
#include "core/voice/read_words.h"

#include "core/settings/settings.h"

namespace mp {

namespace {
std::int64_t& field(Settings& s, const QString& which) {
  if (which == QLatin1String("phone")) return s.readWordsPhone;
  if (which == QLatin1String("email")) return s.readWordsEmail;
  if (which == QLatin1String("alert")) return s.readWordsAlert;
  return s.readWordsOther;
}
}  // namespace

std::int64_t ReadWordsRow::get(const Settings& settings, const QString& which) {
  // The lookup returns a mutable reference for put's sake; here it is only read.
  return field(const_cast<Settings&>(settings), which);
}

std::int64_t ReadWordsRow::put(Settings& settings, const QString& which, std::int64_t n) {
  field(settings, which) = n;
  return n;
}

}  // namespace mp
