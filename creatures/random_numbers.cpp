// The game's random generator: a linear congruential generator whose
// sequence runs on over the whole run of the program.

#include "creatures/random_numbers.h"

namespace {

// The state at program start. Any value would do; 1 keeps runs
// reproducible from the first explosion on.
constexpr uint32_t initialRandomState = 1;

uint32_t randomState = initialRandomState;

}  // namespace

int RandomNumber() {
    randomState = randomState * 1103515245u + 12345u;
    return static_cast<int>((randomState >> 16) & 0x7fff);
}

void SetRandomState(uint32_t state) { randomState = state; }

uint32_t RandomState() { return randomState; }

void ResetRandomNumbers() { randomState = initialRandomState; }
