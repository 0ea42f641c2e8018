// The headless runner: plays one level of the game without a screen, from a
// script of input events (see sim/runner.h).
#include <iostream>

#include "sim/runner.h"

int main(int argc, char** argv) { return sim::RunMain(argc, argv, std::cout, std::cerr); }
