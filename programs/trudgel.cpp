/*
 * Runs the game and returns GameMain's result as exit code.
 */
#include "shell/main_flow.h"

int main() { return GameMain(); }
