/*
 * Plays one level or the whole game on the headless back end and turns the outcome into JSON,
 * screen shots and an exit status. RunMain picks RunLevel, which drives the play loop itself, or
 * RunWholeGame, which hands control to the game and gets it back through a hook after each shown
 * frame. Both work on the game's global state, so a run resets it first and writes the end state
 * before CleanUp empties the tables. Fatal errors and failed gives arrive as exceptions, which the
 * run turns into an exit status.
 */
#include "sim/runner.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>

#include "creatures/play_tick.h"
#include "creatures/random_numbers.h"
#include "creatures/release_controller.h"
#include "creatures/trud_class.h"
#include "levels/level_loader.h"
#include "levels/level_objects.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "presentation/cursor.h"
#include "presentation/music.h"
#include "shell/display.h"
#include "shell/fatal_error.h"
#include "shell/main_flow.h"
#include "shell/palette.h"
#include "shell/sprites.h"
#include "shell/startup.h"
#include "shell/window_input.h"
#include "sim/input_feeder.h"
#include "sim/json_writer.h"
#include "sim/script.h"

namespace sim {

const char* const usageText =
    "usage: trudsim DIR CATEGORY LEVEL [--script FILE] [--frames N] [--dump FILE] "
    "[--trace FILE] [--shot N:FILE]...\n"
    "       trudsim DIR --game [--script FILE] [--frames N] [--dump FILE] "
    "[--trace FILE] [--shot N:FILE]...";

namespace {

// Accepts plain decimal digits only, so a sign or a space is refused. The cap of ten digits keeps
// std::stol in range where long has 64 bits. On failure *out is left as it was.
bool WholeNumber(const std::string& word, long lowest, long highest, long* out) {
    if (word.empty() || word.size() > 10) {
        return false;
    }
    for (char c : word) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    long value = std::stol(word);
    if (value < lowest || value > highest) {
        return false;
    }
    *out = value;
    return true;
}

std::string Absolute(const std::string& path) {
    // An empty name means the option was not given and "-" means standard output, so neither may
    // become a path.
    if (path.empty() || path == "-") {
        return path;
    }
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.string();
}

// ---- the end state and the trace ---------------------------------------------

void WriteCreatures(JsonWriter& json) {
    json.BeginArray();
    for (int i = 0; i < creatureCount; ++i) {
        const TrudClass* c = creatureTable[i];
        json.BeginObject();
        json.Key("id");
        json.Number(c->id);
        json.Key("state");
        json.Number(c->state);
        json.Key("x");
        json.Number(c->x);
        json.Key("y");
        json.Number(c->y);
        json.Key("right");
        json.Bool(c->FacesRight());
        json.Key("climber");
        json.Bool((c->flags & CREATURE_CLIMBER) != 0);
        json.Key("floater");
        json.Bool((c->flags & CREATURE_FLOATER) != 0);
        json.Key("fuse");
        json.Number(c->fuse);
        json.EndObject();
    }
    json.EndArray();
}

void WriteClock(JsonWriter& json) {
    json.BeginArray();
    json.Number(clockMinutes);
    json.Number(clockSeconds);
    json.EndArray();
}

// Why the level ended, in the order of the play loop's end tests; null while
// it is still being played.
const char* EndReason() {
    if (flowState != 2) {
        return nullptr;
    }
    // The tests overlap and the first match wins: if the last creature leaves just as the clock
    // reads 0:00, the reason is "time", not "allOut".
    if (removalMarker == -2 || (clockMinutes == 0 && clockSeconds == 0)) {
        return "time";
    }
    if (releasedCount == totalToRelease && creatureCount == 0 && allOutCounter > 20) {
        return "allOut";
    }
    // Reads the key as it stands now, so this must run before the key state is reset or changed.
    if (keyState[plat::DIK_ESCAPE] != 0) {
        return "escape";
    }
    return nullptr;
}

// Play ticks; below 0 they are not counted (whole-game runs): null.
void WriteTicks(JsonWriter& json, long ticks) {
    if (ticks >= 0) {
        json.Number(ticks);
    } else {
        json.Null();
    }
}

std::string EndState(long frames, long ticks) {
    JsonWriter json;
    json.BeginObject();
    json.Key("frames");
    json.Number(frames);
    json.Key("ticks");
    WriteTicks(json, ticks);
    json.Key("flow");
    json.Number(flowState);
    json.Key("endReason");
    if (const char* reason = EndReason()) {
        json.String(reason);
    } else {
        json.Null();
    }
    json.Key("category");
    json.Number(currentCategory);
    json.Key("level");
    json.Number(currentLevel);
    json.Key("clock");
    WriteClock(json);
    json.Key("released");
    json.Number(releasedCount);
    json.Key("saved");
    json.Number(savedCount);
    json.Key("total");
    json.Number(totalToRelease);
    json.Key("toSave");
    json.Number(numberToSave);
    json.Key("rate");
    json.Number(releaseRate);
    json.Key("minRate");
    json.Number(minReleaseRate);
    json.Key("stock");
    json.BeginArray();
    // Number takes an int64_t, so these 8-bit values come out as digits and not as characters.
    for (int8_t s : skillStock) {
        json.Number(s);
    }
    json.EndArray();
    json.Key("selected");
    json.Number(selectedButton);
    json.Key("scrollX");
    json.Number(scrollX);
    json.Key("animCounter");
    json.Number(frameCounters.animCounter);
    json.Key("secondCounter");
    json.Number(frameCounters.secondCounter);
    json.Key("creatures");
    WriteCreatures(json);
    json.Key("objects");
    json.BeginArray();
    for (int i = 0; i < objectCount; ++i) {
        const ObjClass* o = objectTable[i];
        json.BeginObject();
        json.Key("kind");
        json.Number(o->kind);
        json.Key("x");
        json.Number(o->x);
        json.Key("y");
        json.Number(o->y);
        json.Key("frame");
        json.Number(o->frame);
        json.Key("timer");
        json.Number(o->timer);
        json.EndObject();
    }
    json.EndArray();
    json.Key("areas");
    json.BeginArray();
    for (int i = 0; i < areaCount; ++i) {
        const TriggerArea* a = areaTable[i];
        json.BeginObject();
        json.Key("type");
        json.Number(a->type);
        json.Key("serial");
        json.Number(a->serial);
        json.Key("object");
        json.Number(a->objectIndex);
        json.Key("left");
        json.Number(a->left);
        json.Key("top");
        json.Number(a->top);
        json.Key("right");
        json.Number(a->right);
        json.Key("bottom");
        json.Number(a->bottom);
        json.EndObject();
    }
    json.EndArray();
    json.Key("effects");
    json.BeginArray();
    for (int effect : plat::headless::PlayedEffects()) {
        json.Number(effect);
    }
    json.EndArray();
    json.EndObject();
    return json.Text();
}

std::string TraceLine(long frame, long ticks) {
    JsonWriter json;
    json.BeginObject();
    json.Key("frame");
    json.Number(frame);
    json.Key("ticks");
    WriteTicks(json, ticks);
    json.Key("clock");
    WriteClock(json);
    json.Key("released");
    json.Number(releasedCount);
    json.Key("saved");
    json.Number(savedCount);
    json.Key("selected");
    json.Number(selectedButton);
    json.Key("creatures");
    WriteCreatures(json);
    json.EndObject();
    return json.Text();
}

// The visible 320 x 200 screen: the field view and the panel as the display
// mode shows them, taken back to one screen pixel each.
plat::headless::Frame VisibleScreen() {
    plat::headless::Frame screen = plat::headless::CaptureScreen();
    // Already one byte per screen pixel at the wanted size, so no sampling is needed.
    if (screen.width == 320 && screen.height == 200) {
        return screen;
    }
    plat::headless::Frame shot;
    shot.width = 320;
    shot.height = 200;
    // Pixels that no area covers keep palette index 0.
    shot.pixels.assign(320 * 200, 0);
    std::copy(std::begin(screen.palette), std::end(screen.palette), std::begin(shot.palette));
    // Fills `rows` lines of the shot, from line `firstRow` on, by taking the nearest source pixel
    // up and to the left. Nothing is blended, because the pixels are palette indices and a mean of
    // two indices would be an unrelated colour.
    auto sample = [&](const plat::Rect& area, int rows, int firstRow) {
        const int w = area.right - area.left, h = area.bottom - area.top;
        if (w <= 0 || h <= 0) {
            return;
        }
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < 320; ++x) {
                int sx = area.left + x * w / 320, sy = area.top + y * h / rows;
                // An area may reach past the captured screen; such pixels stay 0 instead of
                // reading outside the buffer.
                if (sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height) {
                    shot.pixels[static_cast<size_t>(firstRow + y) * 320 + x] =
                        screen.pixels[static_cast<size_t>(sy) * screen.width + sx];
                }
            }
        }
    };
    sample(fieldViewArea, 160, 0);
    sample(panelArea, 40, 160);
    return shot;
}

// The end of a run: the tables emptied, the devices released, the window
// gone, as the game's final clean-up does.
void CleanUp() {
    EmptyLevelTables();
    ShutDown();
    programEnding = 1;
    if (gameWindow != nullptr) {
        plat::Window* window = gameWindow;
        // The global is cleared before the window is destroyed, so code reached from that call
        // cannot find the dying window through it. It also makes a second CleanUp skip this step.
        gameWindow = nullptr;
        plat::DestroyGameWindow(window);
    }
}

// Holds the working directory at the game's directory for as long as the object lives. The
// destructor goes back on every way out of a run, early returns included, and uses the error_code
// form so that it does not throw.
class DirectoryChange {
public:
    explicit DirectoryChange(const std::string& dir) {
        std::error_code error;
        home_ = std::filesystem::current_path(error);
        std::filesystem::current_path(dir, error);
        entered_ = !error;
    }
    ~DirectoryChange() {
        std::error_code ignored;
        std::filesystem::current_path(home_, ignored);
    }
    bool Entered() const { return entered_; }

private:
    std::filesystem::path home_;
    bool entered_ = false;
};

// A file that cannot be opened reads as an empty string, so a fatal error without a log just
// prints an empty line.
std::string ReadWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

void ResetGame() {
    plat::headless::Reset();
    ResetFatalErrorState();
    ResetDisplayState();
    ResetPaletteState();
    ResetInputState();
    ResetCursor();
    ResetFlowState();
    ResetSprites();
    EmptyLevelTables();
    ResetLevelState();
    ResetPlayTick();
    ResetReleaseAndFrames();
    ResetCreatureGlobals();
    ResetMusicState();
    ResetRandomNumbers();
}

RunOptions ParseArguments(int argc, const char* const* argv) {
    // Throws and so does not return; the code after each call may rely on the tested value being
    // good.
    auto fail = [](const std::string& message) {
        throw ScriptError(std::string(message) + "\n" + usageText);
    };
    std::vector<std::string> positional;
    RunOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i past the value, so the word after an option is taken as it is, even if it looks
        // like an option: "--script --game" names a script file called "--game".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                fail("missing value after " + arg);
            }
            return argv[++i];
        };
        long number = 0;
        if (arg == "--game") {
            options.game = true;
        } else if (arg == "--script") {
            options.scriptFile = value();
        } else if (arg == "--frames") {
            std::string n = value();
            if (!WholeNumber(n, 0, 2000000000L, &number)) {
                fail("bad frame count '" + n + "'");
            }
            options.frames = number;
        } else if (arg == "--dump") {
            options.dumpFile = value();
        } else if (arg == "--trace") {
            options.traceFile = value();
        } else if (arg == "--shot") {
            std::string shot = value();
            size_t colon = shot.find(':');
            // Only the first colon splits, so "12:a:b.png" means frame 12 and file "a:b.png". With
            // no digits before the colon, WholeNumber gets an empty word and refuses it.
            if (colon == std::string::npos || colon + 1 == shot.size() ||
                !WholeNumber(shot.substr(0, colon), 0, 2000000000L, &number)) {
                fail("bad shot '" + shot + "' (N:FILE)");
            }
            options.shots.push_back({number, shot.substr(colon + 1)});
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            // Only words starting with two dashes are refused here; "-" or "-x" counts as
            // positional.
            fail("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (options.game) {
        if (positional.size() != 1) {
            fail("expected only DIR with --game");
        }
        options.dir = positional[0];
        return options;
    }
    if (positional.size() != 3) {
        fail("expected DIR, CATEGORY and LEVEL");
    }
    options.dir = positional[0];
    long category = 0, level = 0;
    if (!WholeNumber(positional[1], 0, 4, &category)) {
        fail("bad category '" + positional[1] + "' (0..4)");
    }
    // The upper bound is the largest int8_t, which is the type RunLevel casts the level to.
    if (!WholeNumber(positional[2], 1, 127, &level)) {
        fail("bad level '" + positional[2] + "' (1..127)");
    }
    options.category = static_cast<int>(category);
    options.level = static_cast<int>(level);
    return options;
}

namespace {

// What both kinds of run set up before the game starts: absolute file
// names, the script and the trace file. Returns exitRan or the status to
// stop with.
int Prepare(RunOptions& options, Script& script, std::unique_ptr<std::ofstream>& trace,
            std::ostream& err) {
    // Must happen before the run changes into the game's directory, or relative names would be
    // looked up there.
    options.scriptFile = Absolute(options.scriptFile);
    options.dumpFile = Absolute(options.dumpFile);
    options.traceFile = Absolute(options.traceFile);
    for (ShotRequest& shot : options.shots) {
        shot.file = Absolute(shot.file);
    }
    if (!options.scriptFile.empty()) {
        try {
            script = ReadScript(options.scriptFile);
        } catch (const ScriptError& error) {
            err << error.what() << "\n";
            return exitUsage;
        }
    }
    if (!options.traceFile.empty()) {
        trace = std::make_unique<std::ofstream>(options.traceFile, std::ios::trunc);
        if (!*trace) {
            err << options.traceFile << ": cannot write the trace\n";
            return exitUsage;
        }
    }
    return exitRan;
}

// Writes the end state where --dump asked; false when it could not.
bool WriteDump(const RunOptions& options, long frames, long ticks, std::ostream& out,
               std::ostream& err) {
    if (options.dumpFile.empty()) {
        return true;
    }
    // Reads the live game tables, so it has to be called before CleanUp.
    std::string state = EndState(frames, ticks);
    if (options.dumpFile == "-") {
        out << state << "\n";
        return true;
    }
    std::ofstream dump(options.dumpFile, std::ios::trunc);
    dump << state << "\n";
    // This also catches a file that did not open, since writing to such a stream leaves it failed.
    if (!dump) {
        err << options.dumpFile << ": cannot write the end state\n";
        return false;
    }
    return true;
}

bool WriteShot(const std::string& file, std::ostream& err) {
    if (!plat::headless::WritePng(VisibleScreen(), file)) {
        err << file << ": cannot write the screen shot\n";
        return false;
    }
    return true;
}

// ---- whole-game runs ---------------------------------------------------------------

// Thrown from the shown-frame hook when the frame limit is reached.
struct FrameLimitReached {};

// The state the shown-frame hook works on during one whole-game run. The trace and err pointers
// are borrowed from RunWholeGame, whose locals outlive the watch.
struct GameRun {
    long frameLimit = 0;
    // A multimap, because several shots may name the same frame; they are written in the order
    // given.
    std::multimap<long, std::string> shots;
    std::ofstream* trace = nullptr;
    std::ostream* err = nullptr;
    bool shotFailed = false;
    std::function<void(long)> onShown;
};
// The hook receives only the frame count, so it finds its run here. Set only while a
// ShownFrameWatch lives, which means one whole-game run at a time.
GameRun* activeGameRun = nullptr;

// Frame `shown - 1` has just been shown.
void OnShownFrame(long shown) {
    GameRun& run = *activeGameRun;
    // Frames count from 0 while `shown` counts those already shown: the first call has shown = 1
    // and is about frame 0.
    const long frame = shown - 1;
    if (run.trace != nullptr) {
        *run.trace << TraceLine(frame, -1) << "\n";
    }
    auto [first, last] = run.shots.equal_range(frame);
    for (auto it = first; it != last; ++it) {
        if (!WriteShot(it->second, *run.err)) {
            run.shotFailed = true;
        }
    }
    if (run.onShown) {
        run.onShown(frame);
    }
    // Tested last, so the final frame still gets its trace line, shots and callback. With a limit
    // of 5 the throw comes at shown = 5, after frame 4.
    if (shown >= run.frameLimit) {
        // The game's own loops are on the stack here, and the exception unwinds them up to
        // RunWholeGame, where it counts as a normal end.
        throw FrameLimitReached{};
    }
}

class ShownFrameWatch {
public:
    explicit ShownFrameWatch(GameRun* run) {
        // The run is set before the hook and cleared after it, so OnShownFrame never sees a null
        // run.
        activeGameRun = run;
        shownFrameHook = &OnShownFrame;
    }
    ~ShownFrameWatch() {
        shownFrameHook = nullptr;
        activeGameRun = nullptr;
    }
};

}  // namespace

int RunLevel(const RunOptions& given, std::ostream& out, std::ostream& err) {
    // A copy, because Prepare rewrites the file names in place.
    RunOptions options = given;
    Script script;
    std::unique_ptr<std::ofstream> trace;
    if (int status = Prepare(options, script, trace, err); status != exitRan) {
        return status;
    }

    DirectoryChange change(options.dir);
    if (!change.Entered()) {
        err << options.dir << ": no such directory\n";
        return exitUsage;
    }

    ResetGame();
    // The feeder keeps a reference to the script, so the script must be declared first and outlive
    // it.
    InputFeeder feeder(script);
    feeder.Install();
    std::multimap<long, std::string> shots;
    for (const ShotRequest& shot : options.shots) {
        shots.emplace(shot.frame, shot.file);
    }

    int status = exitRan;
    long frames = 0, ticks = 0;
    try {
        if (!StartUp()) {
            err << "the game window could not be made\n";
            CleanUp();
            return exitFatal;
        }
        // LoadLevel takes no arguments; the level to load is passed through these globals, which
        // must be set before the call.
        currentCategory = static_cast<int8_t>(options.category);
        currentLevel = static_cast<int8_t>(options.level);
        directionFilter = 0;
        ClearSurface(1);
        if (!LoadLevel()) {
            CleanUp();
            return exitNoLevel;
        }
        StartLevel();
        // A flow state other than 0 ends play. With a limit of 0 the level is still loaded and
        // started, and its opening state can be dumped.
        while (flowState == 0 && frames < options.frames) {
            // Must come before PlayFrame, whose first input read is where this frame's events go
            // in.
            feeder.BeginFrame(static_cast<int>(frames));
            // Counted from the button selected as the frame begins: two normal frames and one with
            // fast forward selected make 1 + 1 + 6 = 8 ticks.
            ticks += selectedButton == BUTTON_FAST_FORWARD ? 6 : 1;
            PlayFrame();
            if (trace) {
                *trace << TraceLine(frames, ticks) << "\n";
            }
            auto [first, last] = shots.equal_range(frames);
            for (auto it = first; it != last; ++it) {
                if (!WriteShot(it->second, err)) {
                    // A shot that cannot be written does not stop the run; it only shows in the
                    // exit status.
                    status = exitUsage;
                }
            }
            ++frames;
        }
    } catch (const ProgramEnd&) {
        // The name is relative, so the log must be read while the working directory is still the
        // game's. No end state is written after a fatal error.
        err << ReadWholeFile("error.log") << "\n";
        CleanUp();
        return exitFatal;
    } catch (const GiveError& error) {
        err << error.what() << "\n";
        CleanUp();
        return exitUsage;
    }

    for (const auto& [frame, file] : shots) {
        // Frames 0 to frames - 1 were played, so after 5 frames a shot for frame 5 is reported.
        // The exit status stays as it is.
        if (frame >= frames) {
            err << file << ": not written: the level ended after " << frames << " frames\n";
        }
    }
    // Has to precede CleanUp, which empties the tables the end state lists.
    if (!WriteDump(options, frames, ticks, out, err)) {
        status = exitUsage;
    }
    try {
        // The results are already written by now, so a fatal error during clean-up does not change
        // the status.
        CleanUp();
    } catch (const ProgramEnd&) {
    }
    return status;
}

int RunWholeGame(const RunOptions& given, std::ostream& out, std::ostream& err) {
    RunOptions options = given;
    Script script;
    std::unique_ptr<std::ofstream> trace;
    if (int status = Prepare(options, script, trace, err); status != exitRan) {
        return status;
    }

    DirectoryChange change(options.dir);
    if (!change.Entered()) {
        err << options.dir << ": no such directory\n";
        return exitUsage;
    }

    ResetGame();
    GameRun run;
    run.frameLimit = options.frames;
    run.trace = trace.get();
    run.err = &err;
    run.onShown = options.onShown;
    for (const ShotRequest& shot : options.shots) {
        run.shots.emplace(shot.frame, shot.file);
    }
    InputFeeder feeder(script);
    feeder.InstallForGame();

    int status = exitRan;
    bool giveFailed = false;
    {
        // The inner block takes the hook away before the dump and the clean-up, so a frame shown
        // by then can no longer throw FrameLimitReached outside this try.
        ShownFrameWatch watch(&run);
        try {
            // The limit is tested only after a frame has been shown, so a limit of 0 has to skip
            // the game altogether.
            if (options.frames > 0 && RunGame() == 0) {
                err << "the game window could not be made\n";
                status = exitFatal;
            }
        } catch (const FrameLimitReached&) {
        } catch (const ProgramEnd&) {
            err << ReadWholeFile("error.log") << "\n";
            status = exitFatal;
        } catch (const GiveError& error) {
            err << error.what() << "\n";
            status = exitUsage;
            giveFailed = true;
        }
    }
    if (run.shotFailed) {
        // A fatal error or failed give keeps its own status; a failed shot only replaces exitRan.
        status = status == exitRan ? exitUsage : status;
    }
    // The end state is written after a normal end, at the frame limit and after a failed shot, but
    // not after a fatal error or a failed give. The -1 makes "ticks" null, as play ticks are not
    // counted here.
    if (status != exitFatal && !giveFailed && !WriteDump(options, shownFrames, -1, out, err)) {
        status = exitUsage;
    }
    try {
        CleanUp();
    } catch (const ProgramEnd&) {
    }
    return status;
}

int RunMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    RunOptions options;
    try {
        // Only parsing is guarded here: both runs handle script errors themselves in Prepare and
        // return a status.
        options = ParseArguments(argc, argv);
    } catch (const ScriptError& error) {
        err << error.what() << "\n";
        return exitUsage;
    }
    return options.game ? RunWholeGame(options, out, err) : RunLevel(options, out, err);
}

}  // namespace sim
