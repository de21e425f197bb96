/*
 * Runs a table of version pairs through compareVersions in both orders: a leading v, a suffix,
 * missing or extra numbers, text without digits and oversized numbers.
 */
#include "core/updater/compare_versions.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

// Reduces a result to -1, 0 or 1, so the table doesn't depend on its size.
int sign(int value) { return (value > 0) - (value < 0); }

struct Case {
  const char* a;
  const char* b;
  int expected;  // the sign
};

TEST(CompareVersions, ComparesTheFirstFourNumbers) {
  const Case cases[] = {
      {"v0.9.4", "0.9.4", 0},
      {"V0.9.4", "0.9.4", 0},
      {"0.9.4-hotfix", "0.9.4", 0},
      {"0.9.5", "0.9.4", 1},
      {"1.0", "0.9.4", 1},
      {"0.9.3", "0.9.4", -1},
      {"1.2", "1.2.0.0", 0},
      {"1.2.0-beta", "1.2.0", 0},
      {"1.2.3.4.5", "1.2.3.4.9", 0},
      {"1.2+7", "1.2.7", 0},
      {"0.10", "0.9.9", 1},
      {"x.y", "0", 0},
      {"", "0.0.0.1", -1},
      {"vv1", "0", 0},
      // Pieces too long for 64 bits saturate rather than wrap.
      {"123456789012345678901234567890", "1", 1},
      {"0.123456789012345678901234567890", "0.18446744073709551615", 0},
      {"0.99999999999999999999", "0.18446744073709551614", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(compareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b))), c.expected) << c.a << " vs " << c.b;
    // Swapping the arguments must flip the sign: "0.9.5" against "0.9.4" gives 1, the reverse -1,
    // and equal pairs stay 0.
    EXPECT_EQ(sign(compareVersions(QString::fromUtf8(c.b), QString::fromUtf8(c.a))), -c.expected) << c.b << " vs " << c.a;
  }
}

}  // namespace
