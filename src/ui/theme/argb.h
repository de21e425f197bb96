#pragma once

#include <cstdint>

namespace mp {

// A colour as 32 bits: alpha in the top byte, then red, green, blue.
using Argb = std::uint32_t;

constexpr int alphaOf(Argb c) { return static_cast<int>((c >> 24) & 0xFF); }
constexpr int redOf(Argb c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int greenOf(Argb c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Argb c) { return static_cast<int>(c & 0xFF); }

// The same colour at `opacity` (0..1) of full alpha.
Argb withOpacity(Argb c, double opacity);
// `from` moved the fraction `t` (0..1) of the way towards `to`, channel by channel.
Argb mix(Argb from, Argb to, double t);
// Relative luminance of the sRGB colour, 0..1.
double luminance(Argb c);
// The common light-or-dark test: (L + 0.05)² > 0.15.
bool isLight(Argb c);
// The text colour to write on a filled colour: near-black on light, white on dark.
Argb onColor(Argb fill);

}  // namespace mp
