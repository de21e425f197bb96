#pragma once

#include <cstdint>

namespace mp {

// A colour as 32-bit 0xAARRGGBB, the form stored in every record.
using Argb = std::uint32_t;

}  // namespace mp
