// The game's random generator: never reseeded during a run.
#pragma once

#include <cstdint>

// state = state * 1103515245 + 12345; result = bits 16..30 (0..32767).
int RandomNumber();
void SetRandomState(uint32_t state);   // tests, and the runner's reproducible start
uint32_t RandomState();
// Back to the state at program start (1).
void ResetRandomNumbers();
