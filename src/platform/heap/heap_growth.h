#pragma once

namespace mp {

// Lets the heap grow in large steps. Call first thing in main, before any
// thread starts: a thread's heap takes the setting when it is made.
void growHeapInLargeSteps();

}  // namespace mp
