// The game's window with its procedure and message pump, and the keyboard
// and mouse devices. The mouse state lives in the cursor object
// (presentation/cursor.h).
#pragma once

#include <cstdint>

#include "platform/input.h"

extern plat::Window* gameWindow;

// 256 bytes by DIK_ key number; a key is down when its byte is not 0.
extern uint8_t keyState[256];

extern plat::InputSystem* inputSystem;
extern plat::InputDevice* keyboardDevice;
extern plat::InputDevice* mouseDevice;
extern plat::EventHandle* mouseEvent;   // mouse input mode 1 only

// How often ReadKeyboard acquires the keyboard again while it keeps
// answering DIERR_INPUTLOST (or DIERR_NOTACQUIRED) before it gives up for
// this read.
constexpr int keyboardReacquireLimit = 8;

// Registers the class "wTrud", creates the pop-up window "The Game" with
// WindowProcedure and shows it. Returns 0 when no window can be made.
int CreateMainWindow();

// WM_DESTROY: ShutDown, the quit message, default processing, and then the
// end of the program (ProgramEnd{0}) unless the program is already ending.
// WM_SETCURSOR hides the system pointer; pointer messages move the cursor
// in mouse input mode 2; everything else goes to default processing.
intptr_t WindowProcedure(plat::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Hands every waiting message straight to WindowProcedure.
void PumpMessages();

// Input start-up (inside StartUp): input device, keyboard, mouse, and in
// mouse input mode 1 the mouse event and buffer. Failures are fatal.
void InputStartUp();
// Unacquires and releases keyboard and mouse, then the input device.
void InputShutDown();
// Closes the mouse event handle if one was made.
void CloseMouseEvent();

// Refreshes the key state. Returns 1 when the keyboard was read, 0 when it
// could not be (the key state then keeps its values).
int ReadKeyboard();
int AnyKeyDown();
// Reads the keyboard until no key is down. Window messages are handled on
// every round, and a keyboard that cannot be read counts as all keys up
// (the key state is cleared), so the wait always ends.
void WaitForKeyRelease();
// Reads the mouse until its left (right) button is up; returns at once when
// it is up already. A window closed meanwhile ends the program as ever.
void WaitForLeftButtonUp();
void WaitForRightButtonUp();
// Reads the mouse and the keyboard until a key or a mouse button is down,
// then waits until it is let go. Each pass that finds nothing down counts
// as a shown frame (the screen stands still meanwhile).
void WaitForKeyOrButton();
// Drains the window messages, then in mouse input mode 1 the buffered
// mouse records, and updates the cursor object. A mouse that lost its input
// (or is not acquired) is acquired again and read on the next call.
// A button pressed and let go again before one read reads as 1 for that
// read and as 0 from the next one on, so that no click is lost.
void ReadMouse();

// Back to the state before start-up (for tests; releases nothing).
void ResetInputState();
