// Start-up and shutdown of the whole program.
#pragma once

// Reads the configuration, creates the window, the display, loads the
// sprite sheet and the sprite bank, creates the input devices and the shared
// blit records. Returns 1 when everything is ready, 0 when the window could
// not be made (silently). Every other failure ends in FatalError.
int StartUp();

// Releases every device object in a fixed order and forgets each one; what
// is already released is skipped, so it may run any number of times.
void ShutDown();
