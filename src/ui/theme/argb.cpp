/*
 * Does the colour arithmetic on packed 32-bit values, channel by channel.
 */
#include "ui/theme/argb.h"

#include <algorithm>
#include <cmath>

namespace mp {

namespace {
Argb pack(int a, int r, int g, int b) {
  // Clamping keeps an out-of-range channel from spilling into its neighbours' bits.
  auto clamp = [](int v) { return static_cast<Argb>(std::clamp(v, 0, 255)); };
  return clamp(a) << 24 | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

double linear(int channel) {
  const double c = channel / 255.0;
  // Undoes the sRGB curve; channel 10 still takes the straight segment, 11 the power.
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

Argb withOpacity(Argb c, double opacity) {
  // Replaces the old alpha rather than scaling it: 0.5 gives 128.
  return pack(static_cast<int>(std::lround(255.0 * std::clamp(opacity, 0.0, 1.0))), redOf(c), greenOf(c), blueOf(c));
}

Argb mix(Argb from, Argb to, double t) {
  auto lerp = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return pack(lerp(alphaOf(from), alphaOf(to)), lerp(redOf(from), redOf(to)), lerp(greenOf(from), greenOf(to)),
              lerp(blueOf(from), blueOf(to)));
}

double luminance(Argb c) {
  return 0.2126 * linear(redOf(c)) + 0.7152 * linear(greenOf(c)) + 0.0722 * linear(blueOf(c));
}

bool isLight(Argb c) {
  const double l = luminance(c) + 0.05;
  // Equivalent to a luminance above about 0.337; alpha plays no part.
  return l * l > 0.15;
}

Argb onColor(Argb fill) { return isLight(fill) ? 0xFF0B0D12u : 0xFFFFFFFFu; }

}  // namespace mp
