// The input device family in memory: one key state shared by every
// keyboard, buffered records per mouse, acquisition and lost devices.
#include <algorithm>
#include <cstring>

#include "platform/common/backend.h"
#include "platform/common/objects.h"
#include "platform/input.h"

namespace plat {
namespace {

// Serves keyboard and mouse input from memory: the detail functions write key bytes and mouse
// records in, and the Input calls hand them to callers holding an acquired device. Key bytes,
// pending losses and the record counter sit in one static state, while records, capacity and event
// belong to the single device. A caller creates a device, sets format, buffer size and event, then
// acquires it; those three settings are refused while it is acquired.
struct InputState {
    uint8_t keys[256] = {};
    // Keys that went down since the keyboard state was last read: a key
    // pressed and let go between two reads still reads as down once.
    bool pressedSinceRead[256] = {};
    int lostKeyboard = 0;
    int lostMouse = 0;
    bool keyboardUnreadable = false;
    uint32_t sequence = 0;
};

InputState& I() {
    static InputState state;
    return state;
}

// Counts the call before the handles are checked, so refused calls count too. With an injected
// fault the calling function returns its code here and the rest of its body is skipped.
#define PLAT_ENTER(op)                        \
    if (auto fault = detail::Enter(op)) {     \
        return *fault;                        \
    }

bool Live(const InputSystem* s) { return detail::IsLive(s, Kind::InputSystem); }
bool Live(const InputDevice* d) { return detail::IsLive(d, Kind::InputDevice); }
bool Live(const EventHandle* e) { return detail::IsLive(e, Kind::EventHandle); }

// The registry lookup comes before refs is touched, so a second release of a retired object does
// nothing. Objects start with refs at 1; the drop to 0 retires them.
void Release(Object* object, Kind kind) {
    if (!detail::IsLive(object, kind)) return;
    if (--object->refs <= 0) detail::Retire(object);
}

// Records do not outlive an acquisition: the next one starts empty, so InputSetBufferSize never
// meets old records above a new capacity.
void Unacquire(InputDevice* device) {
    device->acquired = false;
    device->records.clear();
    device->overflowed = false;
}

// A pending loss of this device's kind: consumed by this read.
bool TakeLoss(InputDevice* device) {
    // A reference, so the decrement below changes the shared count. With 2 pending, one read loses
    // the device, reads before a new InputAcquire get DIERR_NOTACQUIRED and use up nothing, and
    // the first read after it is lost again.
    int& lost = device->deviceKind == DeviceKind::Keyboard ? I().lostKeyboard : I().lostMouse;
    if (lost <= 0) return false;
    --lost;
    Unacquire(device);
    return true;
}

}  // namespace

namespace detail {

void SetKey(int dik, bool down) {
    if (dik < 0 || dik >= 256) return;
    I().keys[dik] = down ? 0x80 : 0;
    // A release leaves this mark alone. Down and up before a read give key byte 0 with the mark
    // set, so that read reports 0x80 and the next one 0.
    if (down) I().pressedSinceRead[dik] = true;
}

void ReleaseAllKeys() {
    std::memset(I().keys, 0, sizeof I().keys);
    std::memset(I().pressedSinceRead, 0, sizeof I().pressedSinceRead);
}

const uint8_t* KeyState() { return I().keys; }

void QueueMouseRecord(uint32_t ofs, int32_t data) {
    const uint32_t now = backend::Ticks();
    for (Object* object : LiveOf(Kind::InputDevice)) {
        auto* mouse = static_cast<InputDevice*>(object);
        if (mouse->deviceKind != DeviceKind::Mouse || !mouse->acquired || mouse->capacity == 0)
            continue;
        // Makes room by dropping the oldest record, so the size never passes capacity. With
        // capacity 2, records A, B and C leave B and C, and the next successful InputGetDeviceData
        // answers DI_BUFFEROVERFLOW.
        if (mouse->records.size() >= mouse->capacity) {
            mouse->records.pop_front();
            mouse->overflowed = true;
        }
        mouse->records.push_back(
            DeviceObjectData{ofs, static_cast<uint32_t>(data), now, ++I().sequence});
        if (Live(mouse->event)) mouse->event->signalled = true;
    }
}

int QueuedMouseRecords() {
    size_t waiting = 0;
    for (Object* object : LiveOf(Kind::InputDevice)) {
        auto* mouse = static_cast<InputDevice*>(object);
        if (mouse->deviceKind == DeviceKind::Mouse && mouse->acquired) waiting += mouse->records.size();
    }
    return static_cast<int>(waiting);
}

void LoseInput(DeviceKind kind, int times) {
    (kind == DeviceKind::Keyboard ? I().lostKeyboard : I().lostMouse) = std::max(times, 0);
}

void SetKeyboardUnreadable(bool unreadable) { I().keyboardUnreadable = unreadable; }

void ResetInput() { I() = InputState{}; }

}  // namespace detail

Result DirectInputCreate(uint32_t version, InputSystem** out) {
    if (out) *out = nullptr;
    PLAT_ENTER("DirectInputCreate");
    if (out == nullptr) return DIERR_INVALIDPARAM;
    auto* system = new InputSystem;
    detail::Register(system);
    *out = system;
    return DI_OK;
}

void InputSystemRelease(InputSystem* system) {
    if (detail::Enter("InputSystemRelease")) return;
    Release(system, Kind::InputSystem);
}

Result InputCreateDevice(InputSystem* system, DeviceKind kind, InputDevice** out) {
    if (out) *out = nullptr;
    PLAT_ENTER("InputCreateDevice");
    // The system only has to be live at this moment; the device keeps no pointer to it and goes on
    // working after the system is released.
    if (out == nullptr || !Live(system)) return DIERR_INVALIDPARAM;
    auto* device = new InputDevice;
    device->deviceKind = kind;
    detail::Register(device);
    *out = device;
    return DI_OK;
}

Result InputSetDataFormat(InputDevice* device, DeviceKind format) {
    PLAT_ENTER("InputSetDataFormat");
    if (!Live(device) || format != device->deviceKind) return DIERR_INVALIDPARAM;
    if (device->acquired) return DIERR_GENERIC;
    device->formatSet = true;
    return DI_OK;
}

Result InputSetCooperativeLevel(InputDevice* device, Window* window, uint32_t flags) {
    PLAT_ENTER("InputSetCooperativeLevel");
    if (!Live(device)) return DIERR_INVALIDPARAM;
    bool exclusive = flags & DISCL_EXCLUSIVE, nonexclusive = flags & DISCL_NONEXCLUSIVE;
    if (exclusive == nonexclusive) return DIERR_INVALIDPARAM;
    if ((flags & DISCL_FOREGROUND) && !detail::IsLive(window, Kind::Window))
        return DIERR_INVALIDPARAM;
    device->level = flags;
    return DI_OK;
}

Result InputSetEventNotification(InputDevice* device, EventHandle* event) {
    PLAT_ENTER("InputSetEventNotification");
    if (!Live(device) || (event != nullptr && !Live(event))) return DIERR_INVALIDPARAM;
    if (device->acquired) return DIERR_GENERIC;
    device->event = event;
    return DI_OK;
}

Result InputSetBufferSize(InputDevice* device, uint32_t records) {
    PLAT_ENTER("InputSetBufferSize");
    if (!Live(device)) return DIERR_INVALIDPARAM;
    if (device->acquired) return DIERR_GENERIC;
    device->capacity = records;
    return DI_OK;
}

Result InputAcquire(InputDevice* device) {
    PLAT_ENTER("InputAcquire");
    if (!Live(device) || !device->formatSet) return DIERR_INVALIDPARAM;
    device->acquired = true;
    return DI_OK;
}

Result InputUnacquire(InputDevice* device) {
    PLAT_ENTER("InputUnacquire");
    if (!Live(device)) return DIERR_INVALIDPARAM;
    Unacquire(device);
    return DI_OK;
}

void InputDeviceRelease(InputDevice* device) {
    if (detail::Enter("InputDeviceRelease")) return;
    Release(device, Kind::InputDevice);
}

Result InputGetDeviceState(InputDevice* device, uint32_t size, void* data) {
    // Pumped before the count and the checks, so key changes it delivers are part of this very
    // read.
    backend::Pump(backend::Read::KeyState);
    PLAT_ENTER("InputGetDeviceState");
    if (!Live(device) || device->deviceKind != DeviceKind::Keyboard || size != 256 ||
        data == nullptr)
        return DIERR_INVALIDPARAM;
    if (!device->acquired) return DIERR_NOTACQUIRED;
    if (TakeLoss(device)) return DIERR_INPUTLOST;
    // The device stays acquired here and the marks are kept, so a press made meanwhile can still
    // show once the flag is cleared.
    if (I().keyboardUnreadable) return DIERR_NOTACQUIRED;
    auto* state = static_cast<uint8_t*>(data);
    for (int dik = 0; dik < 256; ++dik) {
        state[dik] = I().pressedSinceRead[dik] ? 0x80 : I().keys[dik];
        // The marks are shared, so the first keyboard to read a short press uses it up for the
        // others.
        I().pressedSinceRead[dik] = false;
    }
    return DI_OK;
}

Result InputGetDeviceData(InputDevice* device, uint32_t recordSize, DeviceObjectData* records,
                          uint32_t* count, uint32_t flags) {
    backend::Pump(backend::Read::MouseData);
    PLAT_ENTER("InputGetDeviceData");
    if (count == nullptr) return DIERR_INVALIDPARAM;
    // The count is both input and output: it is zeroed before the remaining checks, so errors past
    // this point report 0 records.
    const uint32_t wanted = *count;
    *count = 0;
    if (!Live(device) || device->deviceKind != DeviceKind::Mouse ||
        recordSize != sizeof(DeviceObjectData) || device->capacity == 0)
        return DIERR_INVALIDPARAM;
    if (!device->acquired) return DIERR_NOTACQUIRED;
    if (TakeLoss(device)) return DIERR_INPUTLOST;
    uint32_t n = std::min<uint32_t>(wanted, static_cast<uint32_t>(device->records.size()));
    for (uint32_t i = 0; i < n; ++i) {
        // A null records array discards: with 5 waiting and 3 wanted, 3 are removed and 2 stay.
        if (records) records[i] = device->records.front();
        device->records.pop_front();
    }
    *count = n;
    Result r = device->overflowed ? DI_BUFFEROVERFLOW : DI_OK;
    device->overflowed = false;
    // The event stays signalled while records are left, so a caller that took only part is still
    // told of the rest.
    if (device->records.empty() && Live(device->event)) device->event->signalled = false;
    return r;
}

EventHandle* CreateEventHandle() {
    // The fault code is dropped, as a null handle is the one failure this call can report.
    if (detail::Enter("CreateEventHandle")) return nullptr;
    auto* event = new EventHandle;
    detail::Register(event);
    return event;
}

void CloseEventHandle(EventHandle* event) {
    if (detail::Enter("CloseEventHandle")) return;
    if (Live(event)) detail::Retire(event);
}

}  // namespace plat
