/*
 * Orders version texts by turning each into four numbers and comparing them from left to right, so
 * the first difference decides. "v1.10.2" becomes 1, 10, 2, 0 and is newer than "1.9", which
 * becomes 1, 9, 0, 0.
 */
#include "core/updater/compare_versions.h"

#include <QRegularExpression>

#include <array>
#include <cstdint>
#include <limits>

namespace mp {
namespace {

constexpr int kCounted = 4;

std::uint64_t pieceValue(const QString& piece) {
  if (piece.isEmpty()) return 0;
  std::uint64_t value = 0;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  for (const QChar c : piece) {
    // One character that is no digit makes the whole piece 0, even after digits: "3b" is 0, not 3.
    if (c < u'0' || c > u'9') return 0;
    const auto digit = static_cast<std::uint64_t>(c.unicode() - u'0');
    // Saturates rather than wrapping, so a 30-digit piece stays the largest.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

std::array<std::uint64_t, kCounted> pieces(const QString& version) {
  static const QRegularExpression separators(QStringLiteral("[.+\\-]"));
  const QStringList parts = withoutVPrefix(version).split(separators);
  // Zero-filled, so that "1.2" equals "1.2.0"; pieces past the fourth are dropped by the loop.
  std::array<std::uint64_t, kCounted> out{};
  for (int i = 0; i < kCounted && i < parts.size(); ++i) out[static_cast<std::size_t>(i)] = pieceValue(parts[i]);
  return out;
}

}  // namespace

QString withoutVPrefix(const QString& version) {
  if (version.startsWith(u'v') || version.startsWith(u'V')) return version.mid(1);
  return version;
}

int compareVersions(const QString& a, const QString& b) {
  const auto x = pieces(a);
  const auto y = pieces(b);
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] == y[i]) continue;
    // The sign of the difference: the difference itself may not fit an int.
    return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace mp
