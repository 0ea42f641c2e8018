// What the shared platform code asks of a back end (platform/sdl or
// platform/headless). Each back end defines every function here.
#pragma once

#include <cstdint>

#include "platform/common/objects.h"

namespace plat::backend {

// A new game window; false when none can be made.
bool CreateWindow(Window* window);
void ShowWindow(Window* window);
void ResizeWindow(Window* window, int width, int height);
// Called after WM_DESTROY has been delivered, just before the window is gone.
void DestroyWindow(Window* window);
void HideSystemPointer();

// The shared checks have passed (8 bits, one of the four sizes, not
// refused by a test); the back end may still refuse the mode.
Result SetDisplayMode(int width, int height);
void RestoreDisplayMode();

// What made the visible picture change.
enum class Change {
    Flip,      // the primary surface was flipped
    Palette,   // the primary's palette changed or was attached
    Draw,      // something was drawn into the primary directly (single-buffered)
    Gone,      // the primary surface was released
};
void PrimaryChanged(Change change);

// Fresh input is about to be read: the back end moves its pending events
// into the key state, the mouse buffers and the message queue.
enum class Read { KeyState, MouseData, Message };
void Pump(Read read);

// The millisecond clock (what GetTickCount answers, without counting a call).
uint32_t Ticks();

}  // namespace plat::backend
