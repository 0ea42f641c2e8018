// The SDL2 back end: one window showing the 8-bit primary surface through
// its palette, scaled by the largest whole factor that fits the window and
// centred on black; keyboard, relative mouse and absolute pointer input; the
// millisecond clock.
//
// The window covers the desktop; Alt+Enter or F11 turns it into an ordinary
// resizable window of twice the picture's size and back. Those key presses
// are the back end's own: the game never sees them. TRUDGEL_WINDOWED=1 in
// the environment starts in the ordinary window.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/clock.h"
#include "platform/common/backend.h"
#include "platform/common/objects.h"

namespace plat {
namespace {

constexpr uint32_t kCoalesceMs = 5;   // least time between presents of direct drawing
constexpr uint32_t kSpinMs = 2;       // WaitUntil spins for the last few milliseconds
constexpr uint32_t kSliceMs = 10;     // longest single sleep, so events keep flowing
// A screen that polls its input in a loop of its own (menus, the waits for
// a key or a button to be let go) never waits on the clock; its message
// drains are kept at least this far apart, so such a loop runs at a steady
// rate instead of taking a whole core.
constexpr uint32_t kIdlePollMs = 16;

struct SdlState {
    bool initialised = false;
    bool windowed = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
    Window* gameWindow = nullptr;
    int modeW = 0, modeH = 0;
    bool dirty = false;
    uint32_t lastPresent = 0;
    uint32_t lastPoll = 0;          // when the messages were last drained
    bool waitedSincePoll = true;    // a clock wait came since then
    bool drainEnded = true;         // the last peek found no message left
    bool pumping = false;
    bool leftDown = false, rightDown = false, middleDown = false;
    // Keys whose press switched the window: their repeats and their release
    // stay away from the game too.
    bool keptBack[SDL_NUM_SCANCODES] = {};
};

SdlState& S() {
    static SdlState state;
    return state;
}

// At the normal end the window is gone and SDL is closed down in order.
// A process ending with its window still open is ending because the
// display went away (the X library ends the program when its connection
// breaks); closing SDL down then would wait for the dead display forever.
void QuitAtExit() {
    if (S().window == nullptr) SDL_Quit();
}

bool EnsureInit() {
    SdlState& s = S();
    if (s.initialised) return true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
    // The full-screen window stays up when another window takes the focus
    // (Alt+Tab): the game goes on running behind it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return false;
    std::atexit(QuitAtExit);
    const char* windowed = std::getenv("TRUDGEL_WINDOWED");
    s.windowed = windowed && *windowed && *windowed != '0';
    s.initialised = true;
    return true;
}

int DisplayIndex() {
    int index = S().window ? SDL_GetWindowDisplayIndex(S().window) : 0;
    return index < 0 ? 0 : index;
}

// ---- keyboard --------------------------------------------------------------------

int KeyNumber(SDL_Scancode code) {
    static const struct { SDL_Scancode sdl; int dik; } kKeys[] = {
        {SDL_SCANCODE_ESCAPE, DIK_ESCAPE}, {SDL_SCANCODE_1, DIK_1}, {SDL_SCANCODE_2, DIK_2},
        {SDL_SCANCODE_3, DIK_3}, {SDL_SCANCODE_4, DIK_4}, {SDL_SCANCODE_5, DIK_5},
        {SDL_SCANCODE_6, DIK_6}, {SDL_SCANCODE_7, DIK_7}, {SDL_SCANCODE_8, DIK_8},
        {SDL_SCANCODE_9, DIK_9}, {SDL_SCANCODE_0, DIK_0}, {SDL_SCANCODE_MINUS, DIK_MINUS},
        {SDL_SCANCODE_EQUALS, DIK_EQUALS}, {SDL_SCANCODE_BACKSPACE, DIK_BACK},
        {SDL_SCANCODE_TAB, DIK_TAB}, {SDL_SCANCODE_Q, DIK_Q}, {SDL_SCANCODE_W, DIK_W},
        {SDL_SCANCODE_E, DIK_E}, {SDL_SCANCODE_R, DIK_R}, {SDL_SCANCODE_T, DIK_T},
        {SDL_SCANCODE_Y, DIK_Y}, {SDL_SCANCODE_U, DIK_U}, {SDL_SCANCODE_I, DIK_I},
        {SDL_SCANCODE_O, DIK_O}, {SDL_SCANCODE_P, DIK_P},
        {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET}, {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET},
        {SDL_SCANCODE_RETURN, DIK_RETURN}, {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
        {SDL_SCANCODE_A, DIK_A}, {SDL_SCANCODE_S, DIK_S}, {SDL_SCANCODE_D, DIK_D},
        {SDL_SCANCODE_F, DIK_F}, {SDL_SCANCODE_G, DIK_G}, {SDL_SCANCODE_H, DIK_H},
        {SDL_SCANCODE_J, DIK_J}, {SDL_SCANCODE_K, DIK_K}, {SDL_SCANCODE_L, DIK_L},
        {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON}, {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
        {SDL_SCANCODE_GRAVE, DIK_GRAVE}, {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
        {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH}, {SDL_SCANCODE_Z, DIK_Z},
        {SDL_SCANCODE_X, DIK_X}, {SDL_SCANCODE_C, DIK_C}, {SDL_SCANCODE_V, DIK_V},
        {SDL_SCANCODE_B, DIK_B}, {SDL_SCANCODE_N, DIK_N}, {SDL_SCANCODE_M, DIK_M},
        {SDL_SCANCODE_COMMA, DIK_COMMA}, {SDL_SCANCODE_PERIOD, DIK_PERIOD},
        {SDL_SCANCODE_SLASH, DIK_SLASH}, {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
        {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY}, {SDL_SCANCODE_LALT, DIK_LMENU},
        {SDL_SCANCODE_SPACE, DIK_SPACE}, {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
        {SDL_SCANCODE_F1, DIK_F1}, {SDL_SCANCODE_F2, DIK_F2}, {SDL_SCANCODE_F3, DIK_F3},
        {SDL_SCANCODE_F4, DIK_F4}, {SDL_SCANCODE_F5, DIK_F5}, {SDL_SCANCODE_F6, DIK_F6},
        {SDL_SCANCODE_F7, DIK_F7}, {SDL_SCANCODE_F8, DIK_F8}, {SDL_SCANCODE_F9, DIK_F9},
        {SDL_SCANCODE_F10, DIK_F10}, {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK},
        {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL}, {SDL_SCANCODE_KP_7, DIK_NUMPAD7},
        {SDL_SCANCODE_KP_8, DIK_NUMPAD8}, {SDL_SCANCODE_KP_9, DIK_NUMPAD9},
        {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT}, {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
        {SDL_SCANCODE_KP_5, DIK_NUMPAD5}, {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
        {SDL_SCANCODE_KP_PLUS, DIK_ADD}, {SDL_SCANCODE_KP_1, DIK_NUMPAD1},
        {SDL_SCANCODE_KP_2, DIK_NUMPAD2}, {SDL_SCANCODE_KP_3, DIK_NUMPAD3},
        {SDL_SCANCODE_KP_0, DIK_NUMPAD0}, {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
        {SDL_SCANCODE_F11, DIK_F11}, {SDL_SCANCODE_F12, DIK_F12},
        {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER}, {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
        {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE}, {SDL_SCANCODE_RALT, DIK_RMENU},
        {SDL_SCANCODE_HOME, DIK_HOME}, {SDL_SCANCODE_UP, DIK_UP},
        {SDL_SCANCODE_PAGEUP, DIK_PRIOR}, {SDL_SCANCODE_LEFT, DIK_LEFT},
        {SDL_SCANCODE_RIGHT, DIK_RIGHT}, {SDL_SCANCODE_END, DIK_END},
        {SDL_SCANCODE_DOWN, DIK_DOWN}, {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
        {SDL_SCANCODE_INSERT, DIK_INSERT}, {SDL_SCANCODE_DELETE, DIK_DELETE},
    };
    static int table[SDL_NUM_SCANCODES] = {};
    static bool built = false;
    if (!built) {
        for (const auto& k : kKeys) table[k.sdl] = k.dik;
        built = true;
    }
    return code >= 0 && code < SDL_NUM_SCANCODES ? table[code] : 0;
}

// ---- picture -----------------------------------------------------------------------

// Where a picture of w x h lands in the renderer's output: the largest whole
// factor that fits, centred.
SDL_Rect Placement(int w, int h, int* scale) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(S().renderer, &ow, &oh);
    int k = (w > 0 && h > 0) ? std::min(ow / w, oh / h) : 1;
    if (k < 1) k = 1;
    if (scale) *scale = k;
    return SDL_Rect{(ow - w * k) / 2, (oh - h * k) / 2, w * k, h * k};
}

void Present() {
    SdlState& s = S();
    s.dirty = false;
    s.lastPresent = SDL_GetTicks();
    if (s.renderer == nullptr) return;
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    Surface* primary = detail::Primary();
    if (primary && primary->width > 0 && primary->height > 0) {
        if (s.texture == nullptr || s.textureW != primary->width || s.textureH != primary->height) {
            if (s.texture) SDL_DestroyTexture(s.texture);
            s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, primary->width,
                                          primary->height);
            s.textureW = primary->width;
            s.textureH = primary->height;
        }
        uint32_t colour[256] = {};
        const Palette* palette = primary->palette;
        if (palette && detail::IsLive(palette, Kind::Palette))
            for (int i = 0; i < 256; ++i) {
                const PaletteEntry& e = palette->entries[i];
                colour[i] = 0xFF000000u | (uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | e.blue;
            }
        else
            std::fill(colour, colour + 256, 0xFF000000u);
        void* pixels = nullptr;
        int pitch = 0;
        if (s.texture && SDL_LockTexture(s.texture, nullptr, &pixels, &pitch) == 0) {
            for (int y = 0; y < primary->height; ++y) {
                const uint8_t* from = primary->Row(y);
                auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
                for (int x = 0; x < primary->width; ++x) to[x] = colour[from[x]];
            }
            SDL_UnlockTexture(s.texture);
            SDL_Rect dest = Placement(primary->width, primary->height, nullptr);
            SDL_RenderCopy(s.renderer, s.texture, nullptr, &dest);
        }
    }
    SDL_RenderPresent(s.renderer);
}

void PresentIfDue() {
    if (S().dirty && SDL_GetTicks() - S().lastPresent >= kCoalesceMs) Present();
}

// ---- pointer and events ----------------------------------------------------------------

// Window coordinates to pixels of the display mode (scale and border undone).
void ToModePixels(int wx, int wy, int* x, int* y) {
    SdlState& s = S();
    *x = wx;
    *y = wy;
    if (s.renderer == nullptr || s.window == nullptr || s.modeW <= 0) return;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
    if (ww <= 0 || wh <= 0) return;
    int scale = 1;
    SDL_Rect dest = Placement(s.modeW, s.modeH, &scale);
    int px = static_cast<int>(int64_t{wx} * ow / ww), py = static_cast<int>(int64_t{wy} * oh / wh);
    *x = std::clamp((px - dest.x) / scale, 0, s.modeW - 1);
    *y = std::clamp((py - dest.y) / scale, 0, s.modeH - 1);
}

void Button(uint8_t button, bool down, int wx, int wy) {
    SdlState& s = S();
    int x = 0, y = 0;
    ToModePixels(wx, wy, &x, &y);
    const int32_t data = down ? 0x80 : 0;
    if (button == SDL_BUTTON_LEFT) {
        s.leftDown = down;
        detail::QueueMouseRecord(DIMOFS_BUTTON0, data);
        detail::PointerMessage(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, x, y);
    } else if (button == SDL_BUTTON_RIGHT) {
        s.rightDown = down;
        detail::QueueMouseRecord(DIMOFS_BUTTON1, data);
        detail::PointerMessage(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, x, y);
    } else if (button == SDL_BUTTON_MIDDLE) {
        s.middleDown = down;
        detail::QueueMouseRecord(DIMOFS_BUTTON2, data);
    }
}

void FocusLost() {
    SdlState& s = S();
    detail::ReleaseAllKeys();
    std::fill(std::begin(s.keptBack), std::end(s.keptBack), false);
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (s.leftDown) Button(SDL_BUTTON_LEFT, false, x, y);
    if (s.rightDown) Button(SDL_BUTTON_RIGHT, false, x, y);
    if (s.middleDown) Button(SDL_BUTTON_MIDDLE, false, x, y);
}

// Relative motion only while the game holds the mouse device (acquired, as
// in mouse input mode 1); a pointer-driven game (mode 2, which never
// acquires it) keeps the absolute pointer its messages come from.
void SyncRelativeMouse() {
    bool acquired = false;
    for (Object* object : detail::LiveOf(Kind::InputDevice)) {
        auto* device = static_cast<InputDevice*>(object);
        if (device->deviceKind == DeviceKind::Mouse && device->acquired) acquired = true;
    }
    const bool relative = S().window && !S().windowed && acquired;
    if ((SDL_GetRelativeMouseMode() == SDL_TRUE) != relative)
        SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

void UseRelativeMouse() {
    SyncRelativeMouse();
    SDL_ShowCursor(SDL_DISABLE);
}

// The largest whole factor for a w x h picture in the given area, 0 if none.
int FitFactor(int w, int h, int areaW, int areaH) { return std::min(areaW / w, areaH / h); }

// Room left for the window's title bar when it is laid out on the desktop.
constexpr int kTitleRoom = 40;

// Sizes the ordinary window for a picture of w x h: twice its size, or the
// largest whole factor that fits the usable desktop if twice is too big
// (but at least once), centred on its display.
void SizeOrdinaryWindow(int w, int h) {
    SdlState& s = S();
    if (s.window == nullptr || w <= 0 || h <= 0) return;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(DisplayIndex(), &usable) != 0) usable = SDL_Rect{0, 0, 2 * w, 2 * h};
    const int k = std::clamp(FitFactor(w, h, usable.w, usable.h - kTitleRoom), 1, 2);
    SDL_SetWindowSize(s.window, w * k, h * k);
    SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED_DISPLAY(DisplayIndex()),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(DisplayIndex()));
}

// The size of the picture the window shows: the display mode's, or before
// one is set the size the game asked for, or the smallest mode's.
void PictureSize(int* w, int* h) {
    SdlState& s = S();
    *w = 320;
    *h = 200;
    if (s.modeW > 0 && s.modeH > 0) {
        *w = s.modeW;
        *h = s.modeH;
    } else if (s.gameWindow && s.gameWindow->width > 0 && s.gameWindow->height > 0) {
        *w = s.gameWindow->width;
        *h = s.gameWindow->height;
    }
}

// Full screen on the desktop to an ordinary window, or back. Nothing of
// the game's own state changes; the pointer's mode follows the window's.
void SwitchWindow() {
    SdlState& s = S();
    if (s.window == nullptr) return;
    if (s.windowed) {
        // Laid over the whole display first: without a window manager to
        // carry out the full-screen request the window would keep its size
        // while SDL draws for the display's.
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(DisplayIndex(), &bounds) == 0) {
            SDL_SetWindowPosition(s.window, bounds.x, bounds.y);
            SDL_SetWindowSize(s.window, bounds.w, bounds.h);
        }
        if (SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            int w = 0, h = 0;
            PictureSize(&w, &h);
            SizeOrdinaryWindow(w, h);
            return;
        }
        s.windowed = false;
    } else {
        if (SDL_SetWindowFullscreen(s.window, 0) != 0) return;
        s.windowed = true;
        int w = 0, h = 0;
        PictureSize(&w, &h);
        SizeOrdinaryWindow(w, h);
    }
    if (SDL_GetKeyboardFocus() == s.window) SyncRelativeMouse();
    Present();
}

// Alt+Enter (either Enter) or F11.
bool SwitchesWindow(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    if (code == SDL_SCANCODE_F11) return true;
    return (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
           (key.keysym.mod & KMOD_ALT) != 0;
}

// True when the key event is the window switch's, and so not the game's.
bool TakeSwitchKey(const SDL_KeyboardEvent& key) {
    SdlState& s = S();
    const SDL_Scancode code = key.keysym.scancode;
    if (code < 0 || code >= SDL_NUM_SCANCODES) return false;
    if (key.type == SDL_KEYUP) {
        const bool kept = s.keptBack[code];
        s.keptBack[code] = false;
        return kept;
    }
    if (s.keptBack[code]) return true;  // held down: its repeats
    if (key.repeat || !SwitchesWindow(key)) return false;
    s.keptBack[code] = true;
    SwitchWindow();
    return true;
}

void ProcessEvents() {
    SdlState& s = S();
    if (!s.initialised || s.pumping) return;
    s.pumping = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                if (s.gameWindow) detail::RequestClose(s.gameWindow);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        if (s.gameWindow) detail::RequestClose(s.gameWindow);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: FocusLost(); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: UseRelativeMouse(); break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED: s.dirty = true; break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (TakeSwitchKey(e.key)) break;
                if (int dik = KeyNumber(e.key.keysym.scancode))
                    detail::SetKey(dik, e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION: {
                if (e.motion.xrel) detail::QueueMouseRecord(DIMOFS_X, e.motion.xrel);
                if (e.motion.yrel) detail::QueueMouseRecord(DIMOFS_Y, e.motion.yrel);
                int x = 0, y = 0;
                ToModePixels(e.motion.x, e.motion.y, &x, &y);
                detail::PointerMessage(WM_MOUSEMOVE, x, y);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                Button(e.button.button, e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y);
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.y) detail::QueueMouseRecord(DIMOFS_Z, e.wheel.y * 120);
                break;
            default: break;
        }
    }
    s.pumping = false;
    PresentIfDue();
}

void DropWindow() {
    SdlState& s = S();
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_DestroyWindow(s.window);
    }
    s.texture = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
    s.gameWindow = nullptr;
    s.textureW = s.textureH = 0;
}

}  // namespace

// ---- back end ----------------------------------------------------------------------

namespace backend {

bool CreateWindow(Window* window) {
    if (!EnsureInit()) return false;
    SdlState& s = S();
    if (s.window == nullptr) {
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
        uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
        int w = desktop.w, h = desktop.h;
        if (s.windowed) {
            w = 640;
            h = 400;
        } else {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        s.window = SDL_CreateWindow(window->title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (s.window == nullptr) return false;
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
        if (s.renderer == nullptr) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
        if (s.renderer == nullptr) {
            DropWindow();
            return false;
        }
    }
    s.gameWindow = window;
    window->backend = s.window;
    return true;
}

void ShowWindow(Window* window) {
    SdlState& s = S();
    if (s.window == nullptr) return;
    SDL_ShowWindow(s.window);
    SDL_RaiseWindow(s.window);
    UseRelativeMouse();
    Present();
}

void ResizeWindow(Window* window, int width, int height) {
    // Full screen keeps covering the desktop; the size counts again when
    // the player switches to the ordinary window.
    if (S().windowed) SizeOrdinaryWindow(width, height);
}

void DestroyWindow(Window* window) {
    if (S().gameWindow == window) DropWindow();
}

void HideSystemPointer() {
    if (S().initialised) SDL_ShowCursor(SDL_DISABLE);
}

Result SetDisplayMode(int width, int height) {
    if (!EnsureInit()) return DDERR_GENERIC;
    SdlState& s = S();
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(DisplayIndex(), &desktop) != 0) return DDERR_GENERIC;
    if (FitFactor(width, height, desktop.w, desktop.h) < 1) return DDERR_INVALIDMODE;
    s.modeW = width;
    s.modeH = height;
    if (s.gameWindow) ResizeWindow(s.gameWindow, width, height);
    Present();
    return DD_OK;
}

void RestoreDisplayMode() {
    S().modeW = S().modeH = 0;
    Present();
}

void PrimaryChanged(Change change) {
    switch (change) {
        case Change::Flip:
        case Change::Palette:
        case Change::Gone: Present(); break;
        case Change::Draw:
            S().dirty = true;
            PresentIfDue();
            break;
    }
}

void Pump(Read read) {
    SdlState& s = S();
    // Only the first peek of a drain is paced: the one after a peek that
    // found nothing left.
    if (read == Read::Message && s.drainEnded) {
        if (!s.waitedSincePoll) {
            uint32_t since = SDL_GetTicks() - s.lastPoll;
            if (since < kIdlePollMs) {
                if (s.dirty) Present();
                SDL_Delay(kIdlePollMs - since);
            }
        }
        s.waitedSincePoll = false;
        s.lastPoll = SDL_GetTicks();
    }
    // The mouse device is acquired (or not) after the window is shown.
    if (s.window && SDL_GetKeyboardFocus() == s.window) SyncRelativeMouse();
    ProcessEvents();
    if (read == Read::Message) s.drainEnded = detail::QueuedMessages() == 0;
}

uint32_t Ticks() { return SDL_GetTicks(); }

}  // namespace backend

// ---- clock ---------------------------------------------------------------------------

uint32_t GetTickCount() { return SDL_GetTicks(); }

void WaitUntil(uint32_t deadline) {
    detail::CountCall("WaitUntil");
    S().waitedSincePoll = true;
    if (S().dirty) Present();
    uint32_t sincePump = SDL_GetTicks();
    for (;;) {
        uint32_t now = SDL_GetTicks();
        if (now >= deadline) break;
        uint32_t left = deadline - now;
        if (left > kSpinMs) {
            SDL_Delay(std::min(left - kSpinMs, kSliceMs));
            ProcessEvents();
            sincePump = SDL_GetTicks();
        } else if (now - sincePump >= 1) {
            SDL_PumpEvents();
            sincePump = now;
        }
    }
}

void SetNormalPriority() { detail::CountCall("SetNormalPriority"); }

}  // namespace plat
