// The headless runner: one level of the real game on the headless back end,
// driven by a script, with its end state, a per-frame trace and screen shots
// written as asked.
//
//   trudsim DIR CATEGORY LEVEL [--script FILE] [--frames N] [--dump FILE]
//           [--trace FILE] [--shot N:FILE]...
//   trudsim DIR --game [--script FILE] [--frames N] [--dump FILE]
//           [--trace FILE] [--shot N:FILE]...
//
// A level run starts the game, loads the level and plays it; its frames are
// frames of play. A whole-game run (--game) starts the game and runs it as
// the player would, from the category menu on; its frames are the frames
// the game shows (every presented frame, full-screen picture, fade round and
// round of a screen standing still waiting for input, counted from start-up
// on: see shownFrames in shell/display.h). In both, frame F's script events
// land at its first input read, --shot N writes the screen once frame N has
// been shown, and --frames N stops after N frames.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

// Exit statuses.
constexpr int exitRan = 0;
constexpr int exitUsage = 1;        // usage or script error
constexpr int exitNoLevel = 2;      // LoadLevel returned 0
constexpr int exitFatal = 3;        // the game ended in a fatal error

// Without --frames a run stops at this many frames even if the level has
// not ended (a level left paused would otherwise never end); far more than
// the longest clock of 99:59 needs.
constexpr long defaultFrameLimit = 1000000;

struct ShotRequest {
    long frame = 0;
    std::string file;
};

struct RunOptions {
    std::string dir;
    bool game = false;         // --game: the whole game, not one level
    int category = 0;
    int level = 1;
    std::string scriptFile;    // empty: no input
    long frames = defaultFrameLimit;
    std::string dumpFile;      // "-" for standard output
    std::string traceFile;
    std::vector<ShotRequest> shots;
    // Whole-game runs, for tests in the same process: called once frame N
    // has been shown, while the game is still running (after the shots of
    // that frame).
    std::function<void(long frame)> onShown;
};

extern const char* const usageText;

// Throws ScriptError for a usage error.
RunOptions ParseArguments(int argc, const char* const* argv);

// Runs one level. Messages (usage, script and fatal errors) go to `err`,
// the dump for "-" to `out`. The working directory is the same again
// afterwards, and all file names are taken relative to the directory the
// run started in.
int RunLevel(const RunOptions& options, std::ostream& out, std::ostream& err);

// Runs the whole game (options.game). Ends when the player quits, at the
// frame limit, or in a fatal error (exitFatal).
int RunWholeGame(const RunOptions& options, std::ostream& out, std::ostream& err);

// The whole program: arguments, then RunLevel or RunWholeGame.
int RunMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Every module of the game back to its state at program start and a fresh
// headless machine (so that runs in one process do not see each other).
void ResetGame();

}  // namespace sim
