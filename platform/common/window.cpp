// The game window and its message queue.
#include <algorithm>
#include <deque>

#include "platform/common/backend.h"
#include "platform/common/objects.h"
#include "platform/input.h"

namespace plat {
namespace {

// Keeps one first-in, first-out message queue plus a quit flag and code in a single static state,
// which ResetWindows clears. A window can go in two ways. DestroyGameWindow calls its procedure
// with WM_DESTROY directly and then drops it, while a player's close only queues a marked
// WM_DESTROY, and PeekMessage drops the window as it hands that entry out. Both ways end in Gone.
struct Queued {
    Message message;
    bool closes;   // a WM_DESTROY from the player closing the window
};

struct WindowState {
    std::deque<Queued> queue;
    bool quitPosted = false;
    int quitCode = 0;
};

WindowState& W() {
    static WindowState state;
    return state;
}

bool Live(const Window* w) { return detail::IsLive(w, Kind::Window); }

void Purge(Window* window) {
    auto& q = W().queue;
    q.erase(std::remove_if(q.begin(), q.end(),
                           [window](const Queued& m) { return m.message.window == window; }),
            q.end());
}

// Purges first so that no queued message still names the window once it is retired.
void Gone(Window* window) {
    Purge(window);
    backend::DestroyWindow(window);
    detail::Retire(window);
}

}  // namespace

namespace detail {

void PostMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    W().queue.push_back(Queued{Message{window, message, wParam, lParam}, false});
}

Window* GameWindow() {
    auto windows = LiveOf(Kind::Window);
    // Searches from the end of the list and skips windows on their way out, so pointer input goes
    // to one that is staying.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto* w = static_cast<Window*>(*it);
        if (!w->destroying && !w->closing) return w;
    }
    return nullptr;
}

void RequestClose(Window* window) {
    if (!Live(window) || window->closing || window->destroying) return;
    window->closing = true;
    W().queue.push_back(Queued{Message{window, WM_DESTROY, 0, 0}, true});
}

void PointerMessage(uint32_t message, int x, int y) {
    Window* window = GameWindow();
    if (window == nullptr) return;
    // Each coordinate is masked to 16 bits, x low and y high: 320, 200 gives 0x00C80140. The mask
    // also keeps a negative x from spilling into y.
    intptr_t lParam = static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFFu) |
                                            ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
    PostMessage(window, message, 0, lParam);
}

void ResetWindows() { W() = WindowState{}; }

}  // namespace detail

Window* CreateGameWindow(const char* className, const char* title, WindowProc proc) {
    if (detail::Enter("CreateGameWindow")) return nullptr;
    auto* window = new Window;
    window->proc = proc;
    window->className = className ? className : "";
    window->title = title ? title : "";
    if (!backend::CreateWindow(window)) {
        delete window;
        return nullptr;
    }
    // Registered only after the back end accepted it, so a refused window never counts as live.
    detail::Register(window);
    return window;
}

void ShowGameWindow(Window* window) {
    if (detail::Enter("ShowGameWindow")) return;
    if (Live(window)) backend::ShowWindow(window);
}

void ResizeGameWindow(Window* window, int width, int height) {
    if (detail::Enter("ResizeGameWindow")) return;
    if (!Live(window) || width <= 0 || height <= 0) return;
    window->width = width;
    window->height = height;
    backend::ResizeWindow(window, width, height);
}

void DestroyGameWindow(Window* window) {
    if (detail::Enter("DestroyGameWindow")) return;
    // A window already on its way out (its WM_DESTROY running, perhaps
    // calling back here through the game's shutdown) is left alone.
    if (!Live(window) || window->destroying) return;
    window->destroying = true;
    // Also discards a WM_DESTROY queued by RequestClose, so PeekMessage does not hand out a second
    // one later.
    Purge(window);
    if (window->proc) window->proc(window, WM_DESTROY, 0, 0);
    // The procedure may have run any code, so the window is checked again; Gone then purges
    // whatever was posted to it meanwhile.
    if (Live(window)) Gone(window);
}

bool GameWindowExists(Window* window) {
    if (detail::Enter("GameWindowExists")) return false;
    return Live(window);
}

namespace detail {
int QueuedMessages() { return static_cast<int>(W().queue.size()); }
}  // namespace detail

bool PeekMessage(Message* out) {
    // Pumped before the queue is looked at, so a message that arrives now can be returned by this
    // same call.
    backend::Pump(backend::Read::Message);
    if (detail::Enter("PeekMessage")) return false;
    auto& q = W().queue;
    if (q.empty() || out == nullptr) return false;
    // Copied and popped before Gone runs, since Gone erases from this same queue.
    Queued next = q.front();
    q.pop_front();
    *out = next.message;
    // The player closed the window: once its WM_DESTROY is handed out the
    // window no longer exists.
    if (next.closes && Live(next.message.window)) Gone(next.message.window);
    return true;
}

intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (detail::Enter("DefWindowProc")) return 0;
    if (message == WM_CLOSE) DestroyGameWindow(window);
    return 0;
}

void HideSystemPointer() {
    if (detail::Enter("HideSystemPointer")) return;
    backend::HideSystemPointer();
}

void PostQuitMessage(int code) {
    if (detail::Enter("PostQuitMessage")) return;
    W().quitPosted = true;
    W().quitCode = code;
}

bool QuitPosted(int* code) {
    if (detail::Enter("QuitPosted")) return false;
    // Reading does not clear the flag, and the caller's code is left untouched until a quit was
    // posted.
    if (W().quitPosted && code) *code = W().quitCode;
    return W().quitPosted;
}

}  // namespace plat
