// The headless back end: no window, a virtual clock, scripted input and a
// screen that is read back from the primary surface.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/common/backend.h"
#include "platform/common/objects.h"

namespace plat {
namespace {

// Runs the platform without a real screen or real time: window calls succeed and show nothing, and
// the clock is a number that moves only through WaitUntil, AdvanceClock and Reset. A script acts
// through the headless functions, which either change the static state here or pass the request to
// the shared detail layer. Its input hook runs from Pump, so it can feed input just when the game
// asks for it. CaptureSurface copies pixels and palette out for inspection.
struct HeadlessState {
    uint32_t now = 1000;
    headless::InputHook hook = nullptr;
    void* hookContext = nullptr;
    bool inHook = false;
    int pointerX = 0, pointerY = 0;
};

HeadlessState& H() {
    static HeadlessState state;
    return state;
}

}  // namespace

// ---- back end ----------------------------------------------------------------------

namespace backend {
bool CreateWindow(Window*) { return true; }
void ShowWindow(Window*) {}
void ResizeWindow(Window*, int, int) {}
void DestroyWindow(Window*) {}
void HideSystemPointer() {}
// Accepts any size; sizes refused through RefuseDisplayMode are handed to the shared layer, not
// checked here.
Result SetDisplayMode(int, int) { return DD_OK; }
void RestoreDisplayMode() {}
void PrimaryChanged(Change) {}

void Pump(Read) {
    HeadlessState& h = H();
    // A hook that itself peeks a message would land here again; inHook turns that nested call into
    // a no-op instead of endless recursion.
    if (h.hook == nullptr || h.inHook) return;
    h.inHook = true;
    h.hook(h.hookContext);
    h.inHook = false;
}

uint32_t Ticks() { return H().now; }
}  // namespace backend

// ---- clock ---------------------------------------------------------------------------

uint32_t GetTickCount() { return H().now; }

void WaitUntil(uint32_t deadline) {
    detail::CountCall("WaitUntil");
    // Jumps instead of sleeping: at 1000, a deadline of 1040 sets the clock to 1040, while one of
    // 990 leaves it alone.
    if (deadline > H().now) H().now = deadline;
}

void SetNormalPriority() { detail::CountCall("SetNormalPriority"); }

// ---- control -------------------------------------------------------------------------

namespace headless {

void Reset(uint32_t startTick) {
    detail::ResetCommon();
    // Also drops the input hook and the pointer position, so a script must set its hook again
    // after a Reset.
    H() = HeadlessState{};
    H().now = startTick;
    ResetSound();
}

void InjectFault(const std::string& operation, int occurrence, Result code) {
    detail::InjectFault(operation, occurrence, code);
}

void RefuseDisplayMode(int width, int height) { detail::RefuseMode(width, height); }

int CallCount(const std::string& operation) { return detail::CallCount(operation); }

int LiveObjects(const std::string& kind) {
    static const std::pair<const char*, Kind> kNames[] = {
        {"Device", Kind::Device},           {"Surface", Kind::Surface},
        {"Clipper", Kind::Clipper},         {"Palette", Kind::Palette},
        {"InputSystem", Kind::InputSystem}, {"InputDevice", Kind::InputDevice},
        {"EventHandle", Kind::EventHandle}, {"Window", Kind::Window},
    };
    for (const auto& [name, k] : kNames)
        if (kind == name) return detail::LiveCount(k);
    // Names must match exactly; others, the sound kinds included, count as 0 here.
    return 0;
}

// Unsigned, so it wraps: 0xFFFFFFF0 plus 0x20 gives 0x10.
void AdvanceClock(uint32_t ms) { H().now += ms; }

void SetKey(int dik, bool down) { detail::SetKey(dik, down); }
void ReleaseAllKeys() { detail::ReleaseAllKeys(); }
void QueueMouseRecord(uint32_t ofs, int32_t data) { detail::QueueMouseRecord(ofs, data); }
int QueuedMouseRecords() { return detail::QueuedMouseRecords(); }
void LoseInput(DeviceKind kind, int times) { detail::LoseInput(kind, times); }
void SetKeyboardUnreadable(bool unreadable) { detail::SetKeyboardUnreadable(unreadable); }

void PointerMove(int x, int y) {
    // Remembered even if no window takes the message, because PointerButton has no coordinates of
    // its own and reports this spot.
    H().pointerX = x;
    H().pointerY = y;
    detail::PointerMessage(WM_MOUSEMOVE, x, y);
}

void PointerButton(int button, bool down) {
    uint32_t message = button == 0 ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                                   : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    detail::PointerMessage(message, H().pointerX, H().pointerY);
}

void CloseWindow() { detail::RequestClose(detail::GameWindow()); }

void SetInputHook(InputHook hook, void* context) {
    H().hook = hook;
    H().hookContext = context;
}

int DisplayWidth() { return detail::DisplayWidth(); }
int DisplayHeight() { return detail::DisplayHeight(); }
int FlipCount() { return detail::FlipCount(); }
int PaletteChangeCount() { return detail::PaletteChangeCount(); }

Frame CaptureSurface(Surface* surface) {
    Frame frame;
    if (!detail::IsLive(surface, Kind::Surface)) return frame;
    frame.width = surface->width;
    frame.height = surface->height;
    frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
    // Copied row by row, so the frame comes out packed whatever the surface's row spacing: at
    // width 640, row 2 starts at byte 1280.
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(frame.pixels.data() + static_cast<size_t>(y) * frame.width, surface->Row(y),
                    frame.width);
    // A back buffer shows through the palette of its primary.
    const Palette* palette = surface->palette;
    if (palette == nullptr && surface->frontOf && detail::IsLive(surface->frontOf, Kind::Surface))
        palette = surface->frontOf->palette;
    // A palette that is no longer live is skipped, and the frame keeps its zeroed entries.
    if (palette && detail::IsLive(palette, Kind::Palette))
        std::copy(palette->entries, palette->entries + 256, frame.palette);
    return frame;
}

Frame CaptureScreen() { return CaptureSurface(detail::Primary()); }

}  // namespace headless
}  // namespace plat
