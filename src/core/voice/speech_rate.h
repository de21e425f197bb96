#pragma once

namespace mp {

// The system voice's rate step (−10…10) for a speaking rate (1.0 = normal):
// logarithmic, so 0.5 → −6, 2.0 → 6, 3.0 and more → 10, 0.34 and less → −10.
int speechRateStep(double rate);
// The pause at a read-out separator, clamped to 0…5000 ms.
int speechPauseMs(long long pauseMs);

}  // namespace mp
