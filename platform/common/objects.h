// Internal to the platform layer: the objects behind the opaque handles of
// display.h and input.h, the live-object registry, call counting and fault
// injection, the message queue and the input state. Shared by both back
// ends; game code never includes this header.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"

namespace plat {

// Kinds of objects, as named by headless::LiveObjects.
enum class Kind { Device, Surface, Clipper, Palette, InputSystem, InputDevice, EventHandle, Window };

struct Object {
    Kind kind;
    int refs = 1;
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
};

struct Window : Object {
    Window() : Object(Kind::Window) {}
    WindowProc proc = nullptr;
    std::string className, title;
    bool destroying = false;     // inside DestroyGameWindow, WM_DESTROY running
    bool closing = false;        // the player closed it; WM_DESTROY is queued
    int width = 0, height = 0;
    void* backend = nullptr;     // the back end's own window data
};

struct Device : Object {
    Device() : Object(Kind::Device) {}
    Window* window = nullptr;    // of the cooperative level
    uint32_t level = 0;          // DDSCL_ bits, 0 before set
    bool modeSet = false;        // this device set a mode (restored on release)
};

struct Palette : Object {
    Palette() : Object(Kind::Palette) {}
    PaletteEntry entries[256] = {};
};

struct Clipper : Object {
    Clipper() : Object(Kind::Clipper) {}
    bool hasList = false;
    std::vector<Rect> rects;
};

struct Surface : Object {
    Surface() : Object(Kind::Surface) {}
    int width = 0, height = 0, pitch = 0;
    std::vector<uint8_t> memory;  // height * pitch bytes
    uint32_t caps = 0;
    bool locked = false;
    bool hasKey = false;
    uint8_t keyLow = 0, keyHigh = 0;
    Clipper* clipper = nullptr;   // holds one reference
    Palette* palette = nullptr;   // holds one reference
    Surface* backBuffer = nullptr;  // primary of a flipping chain: holds one reference
    Surface* frontOf = nullptr;     // back buffer: its primary (no reference)

    uint8_t* Row(int y) { return memory.data() + static_cast<size_t>(y) * pitch; }
};

struct InputSystem : Object {
    InputSystem() : Object(Kind::InputSystem) {}
};

struct EventHandle : Object {
    EventHandle() : Object(Kind::EventHandle) {}
    bool signalled = false;
};

struct InputDevice : Object {
    InputDevice() : Object(Kind::InputDevice) {}
    DeviceKind deviceKind = DeviceKind::Keyboard;
    bool formatSet = false;
    bool acquired = false;
    uint32_t level = 0;
    EventHandle* event = nullptr;   // not owned (the game closes it)
    uint32_t capacity = 0;          // buffered records, 0 = unbuffered
    std::deque<DeviceObjectData> records;
    bool overflowed = false;
};

namespace detail {

// ---- registry -------------------------------------------------------------
// Every created object is registered until its last reference goes; an
// operation on an object that is not registered answers DDERR_INVALIDOBJECT
// (or does nothing), so stale or doubly released handles never crash.
void Register(Object* object);
bool IsLive(const Object* object, Kind kind);
// Unregisters and destroys. The shell stays allocated until the process
// ends so that a stale pointer is never handed out again for a new object.
void Retire(Object* object);
int LiveCount(Kind kind);
std::vector<Object*> LiveOf(Kind kind);

// ---- call counts and faults ---------------------------------------------------
// Counts one call of `op`; answers the injected fault if this call has one.
std::optional<Result> Enter(const char* op);
void CountCall(const char* op);   // counted, never faulted
void InjectFault(const std::string& op, int occurrence, Result code);
int CallCount(const std::string& op);
void RefuseMode(int width, int height);
bool ModeRefused(int width, int height);

// ---- display state ---------------------------------------------------------------
int DisplayWidth();
int DisplayHeight();
Surface* Primary();               // the visible surface, nullptr if none
int FlipCount();
int PaletteChangeCount();

// ---- window and messages ----------------------------------------------------------
void PostMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The window the player sees (the newest live one), nullptr if none.
Window* GameWindow();
// The player closed the window: WM_DESTROY is queued for it, and the window
// is gone when that message is taken off the queue.
void RequestClose(Window* window);
void PointerMessage(uint32_t message, int x, int y);
// Window messages posted and not yet handed out.
int QueuedMessages();

// ---- input ------------------------------------------------------------------------
void SetKey(int dik, bool down);
void ReleaseAllKeys();
const uint8_t* KeyState();
// Appends a record to every acquired mouse (timestamped now).
void QueueMouseRecord(uint32_t ofs, int32_t data);
// Records waiting in the acquired mice, all together.
int QueuedMouseRecords();
void LoseInput(DeviceKind kind, int times);
void SetKeyboardUnreadable(bool unreadable);

// Back to a fresh machine (live objects are abandoned, not freed).
void ResetCommon();
// The parts of ResetCommon, one per module.
void ResetDisplay();
void ResetWindows();
void ResetInput();

}  // namespace detail
}  // namespace plat
