#include "sim/input_feeder.h"

#include <algorithm>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "presentation/cursor.h"
#include "shell/display.h"

namespace sim {

InputFeeder::InputFeeder(const Script& script) : script_(script) {}

InputFeeder::~InputFeeder() {
    if (installed_) {
        plat::headless::SetInputHook(nullptr, nullptr);
    }
}

void InputFeeder::Install() {
    plat::headless::SetInputHook(&InputFeeder::Hook, this);
    installed_ = true;
}

void InputFeeder::InstallForGame() {
    game_ = true;
    frame_ = -1;
    Install();
}

void InputFeeder::BeginFrame(int frame) {
    frame_ = frame;
    readsInFrame_ = 0;
}

void InputFeeder::Hook(void* context) {
    InputFeeder* feeder = static_cast<InputFeeder*>(context);
    if (feeder->game_) {
        feeder->OnGameInput();
    } else {
        feeder->OnInput();
    }
}

void InputFeeder::EndTaps() {
    for (int dik = 0; dik < 256; ++dik) {
        if (tapped_[dik]) {
            tapped_[dik] = false;
            SetHeld(dik, false);
        }
    }
}

// The events of every frame up to `frame` take effect.
void InputFeeder::EnterFrame(int frame) {
    frame_ = frame;
    // Moves queued earlier and not read yet are still on their way.
    if (plat::headless::QueuedMouseRecords() == 0) {
        expectedX_ = cursor.x;
        expectedY_ = cursor.y;
    }
    while (next_ < script_.events.size() && script_.events[next_].frame <= frame_) {
        ApplyEvent(script_.events[next_]);
        ++next_;
    }
    FeedPointer();
}

void InputFeeder::OnGameInput() {
    const long shown = shownFrames;
    const int frame = shown > 2000000000L ? 2000000000 : static_cast<int>(shown);
    if (frame == frame_) {
        return;
    }
    EndTaps();
    EnterFrame(frame);
}

void InputFeeder::SetHeld(int dik, bool down) {
    held_[dik] = down;
    plat::headless::SetKey(dik, down);
}

void InputFeeder::OnInput() {
    if (frame_ < 0) {
        return;
    }
    ++readsInFrame_;
    if (readsInFrame_ == 1) {
        // The frame's own keyboard read: last frame's taps are over, this
        // frame's events take effect.
        EndTaps();
        EnterFrame(frame_);
        return;
    }
    // Later reads of the same frame (the message drain, the mouse, waits for
    // key release) no longer see a tapped key.
    EndTaps();
    if (readsInFrame_ == holdLimit) {
        for (int dik = 0; dik < 256; ++dik) {
            if (held_[dik]) {
                SetHeld(dik, false);
            }
        }
    }
}

void InputFeeder::ApplyEvent(const ScriptEvent& event) {
    const bool pointer = cursor.mouseMode == 2;
    switch (event.kind) {
    case EventKind::Mouse:
        targetX_ = event.a;
        targetY_ = event.b;
        pointerMoved_ = false;
        break;
    case EventKind::Down:
    case EventKind::Up: {
        const bool down = event.kind == EventKind::Down;
        if (pointer) {
            // The button message goes after a pending move, as a real
            // pointer would send them.
            FeedPointer();
            plat::headless::PointerButton(event.a, down);
        } else {
            FeedPointer();
            plat::headless::QueueMouseRecord(event.a == 0 ? plat::DIMOFS_BUTTON0 : plat::DIMOFS_BUTTON1,
                                             down ? 0x80 : 0);
        }
        break;
    }
    case EventKind::Tap:
        // Press and release both wait for the same read, as a quick click
        // between two frames does.
        FeedPointer();
        if (pointer) {
            plat::headless::PointerButton(event.a, true);
            plat::headless::PointerButton(event.a, false);
        } else {
            const uint32_t button = event.a == 0 ? plat::DIMOFS_BUTTON0 : plat::DIMOFS_BUTTON1;
            plat::headless::QueueMouseRecord(button, 0x80);
            plat::headless::QueueMouseRecord(button, 0);
        }
        break;
    case EventKind::KeyQuick:
        if (!held_[event.a]) {
            plat::headless::SetKey(event.a, true);
            plat::headless::SetKey(event.a, false);
        }
        break;
    case EventKind::KeyDown:
        tapped_[event.a] = false;
        SetHeld(event.a, true);
        break;
    case EventKind::KeyUp:
        tapped_[event.a] = false;
        SetHeld(event.a, false);
        break;
    case EventKind::KeyTap:
        if (!held_[event.a]) {
            tapped_[event.a] = true;
            SetHeld(event.a, true);
        }
        break;
    }
}

// Moves the cursor to the target, clamped as the game clamps it: relative
// records in mouse input mode 1, a pointer message in display pixels in
// mode 2.
void InputFeeder::FeedPointer() {
    if (targetX_ == -1 && targetY_ == -1) {
        return;
    }
    const int x = std::clamp(targetX_, static_cast<int>(cursor.minX), static_cast<int>(cursor.maxX));
    const int y = std::clamp(targetY_, static_cast<int>(cursor.minY), static_cast<int>(cursor.maxY));
    if (cursor.mouseMode == 2) {
        if (pointerMoved_) {
            return;
        }
        int px = x, py = y;
        switch (displayMode) {
        case 1:
            px = x * 2, py = y * 2;
            break;
        case 2:
            py = (y * 6 + 4) / 5;
            break;
        case 3:
            px = x * 2, py = ((y * 6 + 4) / 5) * 2;
            break;
        default:
            break;
        }
        plat::headless::PointerMove(px, py);
        pointerMoved_ = true;
        return;
    }
    if (expectedX_ != x) {
        plat::headless::QueueMouseRecord(plat::DIMOFS_X, x - expectedX_);
        expectedX_ = x;
    }
    if (expectedY_ != y) {
        plat::headless::QueueMouseRecord(plat::DIMOFS_Y, y - expectedY_);
        expectedY_ = y;
    }
}

}  // namespace sim
