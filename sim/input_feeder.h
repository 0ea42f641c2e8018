// Feeds a script into the headless devices at the moment the game reads its
// input.
//
// Level runs: the runner says when frame F of play begins; the events of
// frame F land just before frame F's own keyboard read, and a tapped key is
// seen by that read only.
//
// Whole-game runs: frames are the game's shown frames (shell/display.h).
// Frame F is the time after F frames have been shown and before the next
// one is: the events of frame F land at the first input read of that time,
// and a tapped key stays down until the frame is over.
#pragma once

#include <cstddef>
#include <map>
#include <utility>

#include <string>

#include "sim/script.h"

namespace sim {

class InputFeeder {
public:
    explicit InputFeeder(const Script& script);
    ~InputFeeder();   // takes the hook away again

    // Installs the input hook; until BeginFrame is called nothing is fed.
    void Install();
    // Installs the input hook for a whole-game run: frames follow the
    // shown-frame count, from frame 0 at start-up on.
    void InstallForGame();
    // The next frame of play is F: its events go in at its first input read.
    void BeginFrame(int frame);

    // Reads of one frame after which the keys the script holds count as let
    // go, so that a wait for key release inside a frame always ends.
    static constexpr int holdLimit = 100000;

private:
    static void Hook(void* context);
    void OnInput();
    void OnGameInput();
    void EnterFrame(int frame);
    void EndTaps();
    void ApplyEvent(const ScriptEvent& event);
    void SetHeld(int dik, bool down);
    void FeedPointer();
    // `give`: the frame before it points at the creature where the hover
    // choice of the next tick picks it; its own frame checks that it was
    // picked, selects the skill and clicks.
    void RememberCreatures();
    void PointAtCreature(const ScriptEvent& give);
    void GiveSkill(const ScriptEvent& give);
    [[noreturn]] void GiveFails(const ScriptEvent& give, int frame, const std::string& why) const;

    const Script& script_;
    size_t next_ = 0;
    int frame_ = -1;
    int readsInFrame_ = 0;
    bool installed_ = false;
    bool game_ = false;
    // The cursor target set by the last mouse event (-1: none yet).
    int targetX_ = -1, targetY_ = -1;
    bool pointerMoved_ = false;
    // Where the cursor will be once the records queued this frame are read.
    int expectedX_ = 0, expectedY_ = 0;
    bool held_[256] = {};
    bool clickUpDue_ = false;   // a give's click lets go at the next frame
    // The give clicked last frame and its skill's stock before the click:
    // the stock must have gone down by the next frame.
    const ScriptEvent* givenLast_ = nullptr;
    int stockBefore_ = 0;
    // Creature positions by number at the last two frames (for a guess of
    // where each will be after the next tick).
    std::map<int, std::pair<int, int>> seen_, seenBefore_;
    int seenFrame_ = -1;
    bool tapped_[256] = {};
};

}  // namespace sim
