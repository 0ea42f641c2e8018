// Clock family: the millisecond tick count and waiting for a deadline.
#pragma once

#include <cstdint>

namespace plat {

// Milliseconds since some fixed moment; wraps at 2^32.
uint32_t GetTickCount();

// Returns once GetTickCount() >= deadline (unsigned comparison). The SDL
// back end sleeps while the deadline is more than about 2 ms away and spins
// for the rest; the headless clock jumps straight to the deadline.
void WaitUntil(uint32_t deadline);

// The process runs at the normal scheduling priority.
void SetNormalPriority();

}  // namespace plat
