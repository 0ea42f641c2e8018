// Input device family: the window's message queue, the keyboard as a
// 256-byte key state by DIK_ key number, and the mouse as buffered
// relative records. Absolute pointer input arrives as window messages.
#pragma once

#include <cstdint>

#include "platform/display.h"

namespace plat {

// ---- window messages ------------------------------------------------------------
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;

struct Message {
    Window* window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;   // pointer messages: x in the low 16 bits, y in the next 16
};

// Takes the next waiting message off the queue (any window, any message).
bool PeekMessage(Message* out);
intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void HideSystemPointer();          // the system pointer is never shown
void PostQuitMessage(int code);
bool QuitPosted(int* code);

// ---- result codes -----------------------------------------------------------------
constexpr Result DI_OK = 0;
constexpr Result DI_BUFFEROVERFLOW = 1;
constexpr Result DIERR_GENERIC = 0x80004005u;
constexpr Result DIERR_NOTACQUIRED = 0x8007000Cu;
constexpr Result DIERR_INPUTLOST = 0x8007001Eu;
constexpr Result DIERR_INVALIDPARAM = 0x80070057u;

// ---- cooperative levels -----------------------------------------------------------
constexpr uint32_t DISCL_EXCLUSIVE = 0x01;
constexpr uint32_t DISCL_NONEXCLUSIVE = 0x02;
constexpr uint32_t DISCL_FOREGROUND = 0x04;

// ---- mouse record offsets ---------------------------------------------------------
constexpr uint32_t DIMOFS_X = 0;
constexpr uint32_t DIMOFS_Y = 4;
constexpr uint32_t DIMOFS_Z = 8;
constexpr uint32_t DIMOFS_BUTTON0 = 12;
constexpr uint32_t DIMOFS_BUTTON1 = 13;
constexpr uint32_t DIMOFS_BUTTON2 = 14;

// ---- key numbers (PC scan codes) ---------------------------------------------------
constexpr int DIK_ESCAPE = 0x01;
constexpr int DIK_1 = 0x02, DIK_2 = 0x03, DIK_3 = 0x04, DIK_4 = 0x05, DIK_5 = 0x06;
constexpr int DIK_6 = 0x07, DIK_7 = 0x08, DIK_8 = 0x09, DIK_9 = 0x0A, DIK_0 = 0x0B;
constexpr int DIK_MINUS = 0x0C, DIK_EQUALS = 0x0D, DIK_BACK = 0x0E, DIK_TAB = 0x0F;
constexpr int DIK_Q = 0x10, DIK_W = 0x11, DIK_E = 0x12, DIK_R = 0x13, DIK_T = 0x14;
constexpr int DIK_Y = 0x15, DIK_U = 0x16, DIK_I = 0x17, DIK_O = 0x18, DIK_P = 0x19;
constexpr int DIK_LBRACKET = 0x1A, DIK_RBRACKET = 0x1B, DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D;
constexpr int DIK_A = 0x1E, DIK_S = 0x1F, DIK_D = 0x20, DIK_F = 0x21, DIK_G = 0x22;
constexpr int DIK_H = 0x23, DIK_J = 0x24, DIK_K = 0x25, DIK_L = 0x26, DIK_SEMICOLON = 0x27;
constexpr int DIK_APOSTROPHE = 0x28, DIK_GRAVE = 0x29, DIK_LSHIFT = 0x2A, DIK_BACKSLASH = 0x2B;
constexpr int DIK_Z = 0x2C, DIK_X = 0x2D, DIK_C = 0x2E, DIK_V = 0x2F, DIK_B = 0x30;
constexpr int DIK_N = 0x31, DIK_M = 0x32, DIK_COMMA = 0x33, DIK_PERIOD = 0x34, DIK_SLASH = 0x35;
constexpr int DIK_RSHIFT = 0x36, DIK_MULTIPLY = 0x37, DIK_LMENU = 0x38, DIK_SPACE = 0x39;
constexpr int DIK_CAPITAL = 0x3A, DIK_F1 = 0x3B, DIK_F2 = 0x3C, DIK_F3 = 0x3D, DIK_F4 = 0x3E;
constexpr int DIK_F5 = 0x3F, DIK_F6 = 0x40, DIK_F7 = 0x41, DIK_F8 = 0x42, DIK_F9 = 0x43;
constexpr int DIK_F10 = 0x44, DIK_NUMLOCK = 0x45, DIK_SCROLL = 0x46;
constexpr int DIK_NUMPAD7 = 0x47, DIK_NUMPAD8 = 0x48, DIK_NUMPAD9 = 0x49, DIK_SUBTRACT = 0x4A;
constexpr int DIK_NUMPAD4 = 0x4B, DIK_NUMPAD5 = 0x4C, DIK_NUMPAD6 = 0x4D, DIK_ADD = 0x4E;
constexpr int DIK_NUMPAD1 = 0x4F, DIK_NUMPAD2 = 0x50, DIK_NUMPAD3 = 0x51, DIK_NUMPAD0 = 0x52;
constexpr int DIK_DECIMAL = 0x53, DIK_F11 = 0x57, DIK_F12 = 0x58;
constexpr int DIK_NUMPADENTER = 0x9C, DIK_RCONTROL = 0x9D, DIK_DIVIDE = 0xB5, DIK_RMENU = 0xB8;
constexpr int DIK_HOME = 0xC7, DIK_UP = 0xC8, DIK_PRIOR = 0xC9, DIK_LEFT = 0xCB;
constexpr int DIK_RIGHT = 0xCD, DIK_END = 0xCF, DIK_DOWN = 0xD0, DIK_NEXT = 0xD1;
constexpr int DIK_INSERT = 0xD2, DIK_DELETE = 0xD3;

// ---- devices ------------------------------------------------------------------------
struct InputSystem;   // the input device
struct InputDevice;   // keyboard or mouse
struct EventHandle;

enum class DeviceKind { Keyboard, Mouse };

// One buffered mouse record (16 bytes).
struct DeviceObjectData {
    uint32_t ofs;        // DIMOFS_ of the control that changed
    uint32_t data;       // signed movement, or 0x80 set while a button is down
    uint32_t timeStamp;
    uint32_t sequence;
};
static_assert(sizeof(DeviceObjectData) == 16);

Result DirectInputCreate(uint32_t version, InputSystem** out);
void InputSystemRelease(InputSystem* system);
Result InputCreateDevice(InputSystem* system, DeviceKind kind, InputDevice** out);
Result InputSetDataFormat(InputDevice* device, DeviceKind format);
Result InputSetCooperativeLevel(InputDevice* device, Window* window, uint32_t flags);
Result InputSetEventNotification(InputDevice* device, EventHandle* event);
Result InputSetBufferSize(InputDevice* device, uint32_t records);
Result InputAcquire(InputDevice* device);
Result InputUnacquire(InputDevice* device);
void InputDeviceRelease(InputDevice* device);
// Keyboard: copies the 256-byte key state (0x80 = down). A key that went
// down since the last read reads as down even when it is up again by now.
Result InputGetDeviceState(InputDevice* device, uint32_t size, void* data);
// Mouse: takes at most *count buffered records; *count becomes how many came.
Result InputGetDeviceData(InputDevice* device, uint32_t recordSize, DeviceObjectData* records,
                          uint32_t* count, uint32_t flags);

// Auto-reset event, initially not signalled; nullptr on failure.
EventHandle* CreateEventHandle();
void CloseEventHandle(EventHandle* event);

}  // namespace plat
