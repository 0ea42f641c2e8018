// The runner's own behaviour: its arguments and scripts, exit statuses,
// outputs, and the sample levels played to their end.
#include <algorithm>
#include <fstream>

#include "shell/display.h"
#include "shell/palette.h"

#include "tests/sim_support.h"

namespace {

using sim_test::Json;

// Adds nothing to the base fixture beyond the suite's name. A test usually writes a level into
// dir_, starts the runner through Run or RunArgs, and checks the status, the error text, the
// parsed dump and the trace, while scratch_ takes output files.
class SimRunner : public sim_test::SimTest {};

TEST_F(SimRunner, ScriptErrorsNameFileAndLine) {
    struct Case {
        const char* script;
        int line;
    } cases[] = {
        {"0 mouse 10 10\n3 jump\n", 2},
        {"# comment\n\n5 key F13\n", 3},
        {"5 key 1\n4 key 2\n", 2},
        {"1 down middle\n", 1},
        {"1 mouse 10\n", 1},
        {"x mouse 1 1\n", 1},
        {"-1 key P\n", 1},
        {"2 keydown P extra\n", 1},
        {"5 give wizard 1\n", 1},
        {"5 give digger 0\n", 1},
        {"5 give digger\n", 1},
        {"0 give digger 1\n", 1},
        {"5 give digger 1\n6 give digger 2\n", 2},
        {"5 tap 10\n", 1},
        {"5 keytap F13\n", 1},
    };
    // The level is valid, so status 1 can only come from the script; a missing level would give 2.
    WriteLevel(sim_test::Level("rect 10 100 949 159\nentrance 80 20 1\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        sim_test::RunResult run = Run(c.script, 10);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("script.txt:" + std::to_string(c.line) + ":"), std::string::npos)
            << run.errors;
        // A refused script stops the run before there is a dump, so the parsed value stays Null.
        EXPECT_EQ(run.dump.type, Json::Null);
    }
}

// `give` points at the N-th creature out and clicks it with the skill; what
// cannot be done stops the run with status 1 and says why.
TEST_F(SimRunner, GiveHandsASkillToTheNumberedCreature) {
    // Three creatures on a long floor; the view starts at the left.
    WriteLevel(sim_test::Level("rect 10 100 949 159\nentrance 80 20 1\n", 3, 90, "2:00",
                               "climber 2 floater 1 digger 1"));
    sim_test::RunResult run = Run("300 give climber 2\n330 give digger 1\n", 400);
    ASSERT_EQ(run.status, 0) << run.errors;
    // Two climbers less the one given leaves 1 in slot 0; the single digger leaves 0 in slot 7.
    EXPECT_EQ(run.dump["stock"][0].Int(), 1);
    EXPECT_EQ(run.dump["stock"][7].Int(), 0);
    EXPECT_TRUE((*sim_test::CreatureById(run.dump, 2))["climber"].boolean);
    EXPECT_FALSE((*sim_test::CreatureById(run.dump, 1))["climber"].boolean);
    EXPECT_FALSE((*sim_test::CreatureById(run.dump, 3))["climber"].boolean);
    // Trace entries are indexed by frame, so 331 is the frame right after the digger was given at
    // 330.
    EXPECT_EQ((*sim_test::CreatureById(run.trace[331], 1))["state"].Int(), 20);   // digging

    // A creature that is not out yet is reported one frame before the scripted one (299 for 300),
    // a refused skill at the scripted frame itself. The second climber fails although one is still
    // in stock, because creature 1 already has it; the second floater fails because the first used
    // up the stock of 1. In the last case the pointer rests at the right edge from frame 20, which
    // moves the view off the creature by frame 300.
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"300 give climber 9\n", "script.txt:1: frame 299: creature 9 is not out yet"},
        {"50 give climber 1\n", "frame 49: creature 1 is not out yet"},
        {"300 give climber 1\n310 give climber 1\n", "script.txt:2: frame 310: creature 1 did not take the skill"},
        {"300 give floater 1\n310 give floater 2\n", "frame 310: creature 2 cannot be given the skill: none left"},
        {"300 give miner 1\n", "creature 1 cannot be given the skill: none left"},
        {"20 mouse 319 50\n300 give climber 1\n", "creature 1 is outside the view"},
    };
    // Each run loads the level again, so every case starts with the full stock.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        sim_test::RunResult failed = Run(c.script, 400);
        EXPECT_EQ(failed.status, 1);
        EXPECT_NE(failed.errors.find(c.says), std::string::npos) << failed.errors;
    }
}

// Apart from the mistake under test the arguments are usable: "0" "1" after the directory names
// the level written here. Either number out of range, an option without its value, and --game next
// to level numbers all end with 1. So does a directory that does not exist, unlike a level missing
// from an existing one, which gives 2.
TEST_F(SimRunner, UsageErrorsExitWithOne) {
    WriteLevel(sim_test::Level("rect 10 100 949 159\nentrance 80 20 1\n"));
    const std::string dir = dir_.string();
    const std::vector<std::vector<std::string>> cases = {
        {"trudsim"},
        {"trudsim", dir, "0"},
        {"trudsim", dir, "5", "1"},
        {"trudsim", dir, "0", "0"},
        {"trudsim", dir, "0", "1", "--frames"},
        {"trudsim", dir, "0", "1", "--frames", "-3"},
        {"trudsim", dir, "0", "1", "--shot", "7"},
        {"trudsim", dir, "0", "1", "--bogus", "1"},
        {"trudsim", dir, "0", "1", "--script", (scratch_ / "none.txt").string()},
        {"trudsim", (scratch_ / "nowhere").string(), "0", "1"},
        {"trudsim", dir, "0", "1", "--game"},
        {"trudsim", "--game"},
        {"trudsim", (scratch_ / "nowhere").string(), "--game"},
    };
    for (const auto& args : cases) {
        // Labels a case by its fifth argument; shorter lists have none to index, so their length
        // is used.
        SCOPED_TRACE(args.size() > 4 ? args[4] : std::to_string(args.size()));
        sim_test::RunResult run = RunArgs(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(run.errors.empty());
    }
}

// No level is written here, so slot 3 has no file to load.
TEST_F(SimRunner, MissingLevelExitsWithTwo) {
    sim_test::RunResult run = Run("", 10, 3);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.dump.type, Json::Null);
}

TEST_F(SimRunner, FatalErrorExitsWithThreeAndReportsIt) {
    WriteLevel(sim_test::Level("rect 10 100 949 159\nentrance 80 20 1\n"));
    std::filesystem::remove(dir_ / "sprites.fil");
    // The error stream only has to contain the message, but error.log must hold it and nothing
    // else.
    sim_test::RunResult run = Run("", 10);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.errors.find("Missing File: SPRITES.FIL"), std::string::npos) << run.errors;
    EXPECT_EQ(sim_test::ReadText(dir_ / "error.log"), "Missing File: SPRITES.FIL");
}

TEST_F(SimRunner, DumpHasExactlyTheKeysAndTraceOneLinePerFrame) {
    WriteLevel(sim_test::Level("rect 10 100 949 159\nentrance 80 20 1\n"));
    sim_test::RunResult run = Run("", 200);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> keys;
    for (const auto& [name, value] : run.dump.members) keys.push_back(name);
    // Comparing whole vectors makes an added, missing or reordered key fail, so a change to the
    // dump's layout has to be made here too.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "frames", "ticks", "flow", "endReason", "category", "level", "clock",
                        "released", "saved", "total", "toSave", "rate", "minRate", "stock",
                        "selected", "scrollX", "animCounter", "secondCounter", "creatures",
                        "objects", "areas", "effects"}));
    EXPECT_EQ(run.dump["frames"].Int(), 200);
    EXPECT_EQ(run.dump["flow"].Int(), 0);
    EXPECT_EQ(run.dump["stock"].Size(), 8u);
    ASSERT_EQ(run.dump["creatures"].Size(), 1u);
    std::vector<std::string> creatureKeys;
    for (const auto& [name, value] : run.dump["creatures"][0].members) creatureKeys.push_back(name);
    EXPECT_EQ(creatureKeys, (std::vector<std::string>{"id", "state", "x", "y", "right", "climber",
                                                      "floater", "fuse"}));
    ASSERT_EQ(run.dump["objects"].Size(), 2u);
    EXPECT_EQ(run.dump["objects"][1]["kind"].Int(), 1);
    // The hatch is fully open on tick 150, and after 200 ticks the timer still reads 150: it stops
    // there.
    EXPECT_EQ(run.dump["objects"][1]["timer"].Int(), 150);
    ASSERT_EQ(run.trace.size(), 200u);
    // Frames count from 0 and ticks are taken after the frame has run, so the last of 200 lines
    // has frame 199 and ticks 200.
    EXPECT_EQ(run.trace[199]["frame"].Int(), 199);
    EXPECT_EQ(run.trace[199]["ticks"].Int(), 200);
}

TEST_F(SimRunner, DumpToStandardOutputAndShotsAsPng) {
    WriteLevel(sim_test::Level("rect 10 100 949 159\nentrance 80 20 1\n"));
    std::string a = (scratch_ / "a.png").string(), b = (scratch_ / "b.png").string();
    // "-" sends the dump to the output stream, which is why this test calls RunMain with its own
    // streams. A shot is given as frame:path, and 29 is the last of the 30 frames.
    std::vector<std::string> args = {"trudsim", dir_.string(), "0", "1", "--frames", "30",
                                     "--dump", "-", "--shot", "5:" + a, "--shot", "29:" + b};
    // The pointers refer to the strings in args, so args must not change or go away before RunMain
    // returns.
    std::vector<const char*> argv;
    for (const std::string& s : args) argv.push_back(s.c_str());
    std::ostringstream out, err;
    ASSERT_EQ(sim::RunMain(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
    EXPECT_EQ(sim_test::ParseJson(out.str())["frames"].Int(), 30);
    for (const std::string& shot : {a, b}) {
        std::string png = sim_test::ReadText(shot);
        // More than 24 bytes makes the reads below safe: the height takes up bytes 20 to 23.
        ASSERT_GT(png.size(), 24u) << shot;
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // PNG stores numbers with the high byte first: 0, 0, 1, 64 is 256 + 64 = 320. The casts
        // matter because a byte such as 200 would be negative in a signed char and spoil the sum.
        auto be32 = [&](size_t at) {
            return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
                   (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
        };
        EXPECT_EQ(be32(16), 320u);
        EXPECT_EQ(be32(20), 200u);
    }
}

// The same script gives the same run, also after other runs in the process.
TEST_F(SimRunner, RunsAreReproducible) {
    WriteLevel(sim_test::Level("rect 10 100 949 159\nentrance 80 20 1\n", 3, 99));
    const std::string script = "0 key 3\n200 mouse 120 90\n230 click 120 90\n";
    sim_test::RunResult first = Run(script, 600);
    sim_test::RunResult second = Run(script, 600);
    ASSERT_EQ(first.status, 0) << first.errors;
    EXPECT_EQ(sim_test::ReadText(scratch_ / "dump.json").empty(), false);
    EXPECT_EQ(first.trace.size(), second.trace.size());
    // The size check above does not stop the test, so the loop is bounded by both traces. Only the
    // number of creatures is compared per frame, not where they are.
    for (size_t f = 0; f < first.trace.size() && f < second.trace.size(); ++f) {
        ASSERT_EQ(first.trace[f]["creatures"].Size(), second.trace[f]["creatures"].Size()) << f;
    }
    EXPECT_EQ(sim_test::Effects(first.dump), sim_test::Effects(second.dump));
}

// A whole-game run counts every frame the game shows from start-up on: the
// menu's first picture (still black), one frame per fade round, then one per
// pass of the menu; the trace has a line for each and the run stops at the
// limit.
TEST_F(SimRunner, WholeGameRunsCountShownFramesFromStartUp) {
    std::vector<uint8_t> fadeLevels;   // the brightest working red of each frame
    sim::RunOptions options;
    options.dir = dir_.string();
    options.game = true;
    options.frames = 300;
    options.traceFile = (scratch_ / "trace.jsonl").string();
    options.dumpFile = (scratch_ / "dump.json").string();
    options.onShown = [&](long frame) {
        // The frame passed in counts from 0, while shownFrames already includes the picture being
        // shown.
        EXPECT_EQ(frame + 1, shownFrames);
        uint8_t brightest = 0;
        for (const plat::PaletteEntry& e : workingPalette) brightest = std::max(brightest, e.red);
        fadeLevels.push_back(brightest);
    };
    std::ostringstream out, err;
    ASSERT_EQ(sim::RunWholeGame(options, out, err), sim::exitRan) << err.str();
    Json dump = sim_test::ParseJson(sim_test::ReadText(scratch_ / "dump.json"));
    EXPECT_EQ(dump["frames"].Int(), 300);
    // The run stops in the menu (flow 1), with no level in play to give a tick count.
    EXPECT_EQ(dump["ticks"].type, Json::Null);
    EXPECT_EQ(dump["flow"].Int(), 1);
    std::istringstream trace(sim_test::ReadText(scratch_ / "trace.jsonl"));
    long lines = 0;
    // The counter goes up after the body, so inside the loop it is the line's index from 0 and
    // afterwards the number of lines.
    for (std::string line; std::getline(trace, line); ++lines) {
        EXPECT_EQ(sim_test::ParseJson(line)["frame"].Int(), lines);
    }
    EXPECT_EQ(lines, 300);
    ASSERT_EQ(fadeLevels.size(), 300u);
    // Frame 0 is black; the fade brightens the palette by up to 4 a frame
    // until it stands, and the menu's passes keep it.
    EXPECT_EQ(fadeLevels[0], 0);
    // Ends at the first frame that repeats the level before it: for 0, 4, 8, 8 it is 3. At 4 a
    // frame even a rise to 255 takes only 64 frames, hence the upper bound of 100.
    size_t stands = 1;
    while (stands < fadeLevels.size() && fadeLevels[stands] != fadeLevels[stands - 1]) {
        EXPECT_LE(fadeLevels[stands] - fadeLevels[stands - 1], 4) << stands;
        ++stands;
    }
    EXPECT_GT(stands, 10u);
    EXPECT_LT(stands, 100u);
    for (size_t f = stands; f < fadeLevels.size(); ++f) {
        EXPECT_EQ(fadeLevels[f], fadeLevels[stands]) << f;
    }
}

// A tapped key lasts one frame; a script that drives the menus gives the
// same run twice, with the same pictures.
TEST_F(SimRunner, WholeGameRunsAreReproducible) {
    WriteLevel(sim_test::Level("rect 10 100 949 159\nentrance 80 20 1\n", 3, 99));
    // The file stays empty; its mere presence switches the mouse mode.
    std::ofstream(dir_ / "mouse.log");
    // The first click waits until frame 150, after the menu's fade has ended. The three clicks up
    // to frame 700 lead through the menus into the level; the key at 900 and the click at 1030 are
    // then play.
    const std::string script =
        "150 click 80 170\n420 click 12 37\n700 click 160 100\n900 key 3\n1000 mouse 120 90\n"
        "1030 click 120 90\n";
    std::string shots[2], dumps[2];
    for (int run = 0; run < 2; ++run) {
        std::string shot = (scratch_ / ("shot" + std::to_string(run) + ".png")).string();
        sim_test::RunResult result = RunArgs(
            {"trudsim", dir_.string(), "--game", "--frames", "1400", "--script",
             WriteScratch("game.txt", script).string(), "--dump", (scratch_ / "dump.json").string(),
             "--shot", "1399:" + shot});
        ASSERT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.dump["flow"].Int(), 0);   // playing
        // Key 3 picks the third skill, which is index 2.
        EXPECT_EQ(result.dump["selected"].Int(), 2);
        shots[run] = sim_test::ReadText(shot);
        // Both runs write the same dump.json, so it has to be read before the next run replaces
        // it; the shots have a file each.
        dumps[run] = sim_test::ReadText(scratch_ / "dump.json");
    }
    // Two empty reads would compare equal, so the pictures must first be shown to exist.
    EXPECT_FALSE(shots[0].empty());
    EXPECT_EQ(shots[0], shots[1]);
    EXPECT_EQ(dumps[0], dumps[1]);
}

class SimSampleLevel : public sim_test::SimTest, public ::testing::WithParamInterface<int> {};

// Without a script no creature gets a skill, so the level must end by itself within the default
// frame limit: either the clock runs out or no creature is left. In both cases every creature must
// have been released by then.
TEST_P(SimSampleLevel, PlaysToItsEnd) {
    const int slot = GetParam();
    // The number in the file name is the slot, so the copy keeps its name and Run gets the same
    // number.
    std::filesystem::copy_file(std::filesystem::path(TRUDGEL_DATA_DIR) / ("HomeMade." + std::to_string(slot)),
                               dir_ / ("HomeMade." + std::to_string(slot)));
    sim_test::RunResult run = Run("", sim::defaultFrameLimit, slot);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.dump["flow"].Int(), 2);
    const std::string reason = run.dump["endReason"].text;
    EXPECT_TRUE(reason == "time" || reason == "allOut") << reason;
    EXPECT_EQ(run.dump["released"].Int(), run.dump["total"].Int());
}

// Range leaves out its end, so this plays slots 1 to 8.
INSTANTIATE_TEST_SUITE_P(HomeMade, SimSampleLevel, ::testing::Range(1, 9));

}  // namespace
