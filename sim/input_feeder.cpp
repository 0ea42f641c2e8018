#include "sim/input_feeder.h"

#include <algorithm>

#include "creatures/trud_class.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "presentation/cursor.h"
#include "shell/display.h"
#include "shell/main_flow.h"

namespace sim {

namespace {

// How far (x, y) lies inside the cursor box at (cx, cy), 0 on its edge.
int MarginAt(int cx, int cy, int x, int y) {
    return std::min({x - (cx - 8), cx + 8 - x, y - (cy - 6), cy + 14 - y});
}

int IndexOfCreature(int number) {
    for (int i = 0; i < creatureCount; ++i) {
        if (creatureTable[i] != nullptr && creatureTable[i]->id == number) {
            return i;
        }
    }
    return -1;
}

// Whether creature N shows the skill it was given: the flag of a climber or
// floater, the fuse of an exploder, the state of the other five.
bool HasTheSkill(const ScriptEvent& give) {
    const int index = IndexOfCreature(give.b);
    if (index < 0) {
        return false;
    }
    const TrudClass* c = creatureTable[index];
    switch (give.a) {
    case 0: return (c->flags & CREATURE_CLIMBER) != 0;
    case 1: return (c->flags & CREATURE_FLOATER) != 0;
    case 2: return c->fuse > 0 || c->state == STATE_SCREAMER || c->state == STATE_EXPLODER;
    case 3: return c->state == STATE_BLOCKER;
    case 4: return c->state == STATE_BUILDER;
    case 5: return c->state == STATE_BASHER;
    case 6: return c->state == STATE_MINER;
    default: return c->state == STATE_DIGGER;
    }
}


}  // namespace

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
    RememberCreatures();
    if (clickUpDue_) {
        ApplyEvent(ScriptEvent{frame_, EventKind::Up, 0, 0, 0});
        clickUpDue_ = false;
    }
    if (givenLast_ != nullptr) {
        const ScriptEvent& give = *givenLast_;
        givenLast_ = nullptr;
        if (skillStock[give.a] >= stockBefore_) {
            GiveFails(give, give.frame,
                      stockBefore_ <= 0 ? "cannot be given the skill: none left"
                                        : "did not take the skill");
        }
        if (!HasTheSkill(give)) {
            GiveFails(give, give.frame,
                      "does not show the skill a frame later: another creature under the "
                      "pointer took it, or it gave up at once (a digger on steel)");
        }
    }
    while (next_ < script_.events.size() && script_.events[next_].frame <= frame_) {
        ApplyEvent(script_.events[next_]);
        ++next_;
    }
    for (size_t i = next_; i < script_.events.size() && script_.events[i].frame <= frame_ + 1; ++i) {
        if (script_.events[i].kind == EventKind::Give && script_.events[i].frame == frame_ + 1) {
            PointAtCreature(script_.events[i]);
        }
    }
    FeedPointer();
}

// ---- give -------------------------------------------------------------------------


void InputFeeder::RememberCreatures() {
    if (frame_ == seenFrame_) {
        return;
    }
    seenFrame_ = frame_;
    seenBefore_ = std::move(seen_);
    seen_.clear();
    if (flowState != 0) {
        seenBefore_.clear();
        return;
    }
    for (int i = 0; i < creatureCount; ++i) {
        if (creatureTable[i] != nullptr) {
            seen_[creatureTable[i]->id] = {creatureTable[i]->x, creatureTable[i]->y};
        }
    }
}

void InputFeeder::GiveFails(const ScriptEvent& give, int frame, const std::string& why) const {
    throw GiveError(script_.fileName + ":" + std::to_string(give.line) + ": frame " +
                    std::to_string(frame) + ": creature " + std::to_string(give.b) + " " + why);
}

// Chooses the pointer position for the give at the next frame: creature N
// under the cursor both where it is now and where it will be after one
// more frame at its present speed, as deep inside the cursor box as can be,
// with no other creature under it (or, failing that, none that would win
// the hover or take the skill first), inside the view and off its scrolling
// edges.
void InputFeeder::PointAtCreature(const ScriptEvent& give) {
    if (flowState != 0) {
        GiveFails(give, give.frame - 1, "cannot be pointed at: no level is being played");
    }
    const int index = IndexOfCreature(give.b);
    if (index < 0) {
        GiveFails(give, give.frame - 1,
                  give.b > releasedCount ? "is not out yet" : "is gone");
    }
    struct Seen {
        int x, y, px, py, state, index;
    };
    std::vector<Seen> creatures;
    for (int i = 0; i < creatureCount; ++i) {
        const TrudClass* c = creatureTable[i];
        if (c == nullptr) {
            continue;
        }
        Seen seen{c->x, c->y, c->x, c->y, c->state, i};
        auto before = seenBefore_.find(c->id);
        if (before != seenBefore_.end()) {
            seen.px = 2 * c->x - before->second.first;
            seen.py = 2 * c->y - before->second.second;
        }
        creatures.push_back(seen);
    }
    const Seen* target = nullptr;
    for (const Seen& c : creatures) {
        if (c.index == index) {
            target = &c;
        }
    }
    int bestScore = -1, bestX = 0, bestY = 0;
    bool inView = false;
    for (int cy = target->py - 14; cy <= target->py + 6; ++cy) {
        for (int cx = target->px - 8; cx <= target->px + 8; ++cx) {
            const int sx = cx - scrollX;
            if (sx < 1 || sx > 318 || cy < 0 || cy > 159) {
                continue;
            }
            if (!InCursorBox(cx, cy, target->x, target->y)) {
                continue;
            }
            inView = true;
            bool alone = true, picked = true;
            for (const Seen& other : creatures) {
                if (other.index == index) {
                    continue;
                }
                if (!InCursorBox(cx, cy, other.x, other.y) && !InCursorBox(cx, cy, other.px, other.py)) {
                    continue;
                }
                alone = false;
                // The hover goes to the highest state (the highest index
                // among equals); the click then moves to a lower state.
                if (other.state > target->state || other.state < target->state ||
                    other.index > index) {
                    picked = false;
                }
            }
            if (!picked) {
                continue;
            }
            const int margin = std::min(MarginAt(cx, cy, target->x, target->y),
                                        MarginAt(cx, cy, target->px, target->py));
            const int score = (alone ? 1000 : 0) + margin;
            if (score > bestScore) {
                bestScore = score;
                bestX = sx;
                bestY = cy;
            }
        }
    }
    if (bestScore < 0) {
        GiveFails(give, give.frame - 1,
                  inView ? "cannot be picked: other creatures under the pointer win the hover"
                         : "is outside the view (scroll x " + std::to_string(scrollX) + ")");
    }
    targetX_ = bestX;
    targetY_ = bestY;
    pointerMoved_ = false;
}

// The frame of the give: the last tick's hover choice must have picked the
// creature, with nothing of a lower state under the cursor that the click
// would try first; then the skill's key and a click.
void InputFeeder::GiveSkill(const ScriptEvent& give) {
    const int index = IndexOfCreature(give.b);
    if (flowState != 0) {
        GiveFails(give, give.frame, "cannot be given a skill: no level is being played");
    }
    if (index < 0) {
        GiveFails(give, give.frame, give.b > releasedCount ? "is not out yet" : "is gone");
    }
    const int hovered = cursor.hoverCreature;
    if (hovered != index) {
        if (hovered < 0 || hovered >= creatureCount || creatureTable[hovered] == nullptr) {
            GiveFails(give, give.frame, "was not under the pointer after the tick");
        }
        GiveFails(give, give.frame,
                  "was not picked: creature " + std::to_string(creatureTable[hovered]->id) +
                      " won the hover");
    }
    for (int i = 0; i < creatureCount; ++i) {
        TrudClass* other = creatureTable[i];
        if (i != index && other != nullptr && other->state < creatureTable[index]->state &&
            other->IsUnderCursor()) {
            GiveFails(give, give.frame,
                      "was not alone: creature " + std::to_string(other->id) +
                          " under the pointer would be tried first");
        }
    }
    ApplyEvent(ScriptEvent{give.frame, EventKind::KeyTap, plat::DIK_1 + give.a, 0, give.line});
    ApplyEvent(ScriptEvent{give.frame, EventKind::Down, 0, 0, give.line});
    clickUpDue_ = true;
    givenLast_ = &give;
    stockBefore_ = skillStock[give.a];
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
    case EventKind::Give:
        GiveSkill(event);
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
