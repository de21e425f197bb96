#pragma once

#include <QString>

#include <cstdint>

namespace mp {

struct Settings;

// The word limit of one kind of read-out: "phone", "email", "alert", and any
// other value for everything else.
struct ReadWordsRow {
  static std::int64_t get(const Settings& settings, const QString& which);
  // Writes `n` into the kind's setting and returns it.
  static std::int64_t put(Settings& settings, const QString& which, std::int64_t n);
};

}  // namespace mp
