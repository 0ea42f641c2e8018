// Scripted runs of small purpose-made levels through the headless runner,
// checked on their end states and per-frame traces.
#include <algorithm>
#include <utility>

#include "tests/sim_support.h"

namespace {

using sim_test::Contains;
using sim_test::CreatureById;
using sim_test::Effects;
using sim_test::Json;
using sim_test::Level;
using sim_test::StatesOf;

constexpr int walker = 31, faller = 32, splatter = 30, whipper = 28, floater = 27;

class SimScenario : public sim_test::SimTest {
protected:
    // On a long flat floor the one creature is walking right at frame 300:
    // a pointer position 5 pixels above its feet.
    std::string WalkerAtFrame300() {
        WriteLevel(Level("rect 10 100 949 159\nentrance 80 20 1\n"));
        sim_test::RunResult plain = Run("", 400);
        EXPECT_EQ(plain.status, 0) << plain.errors;
        if (plain.trace.size() <= 300 || CreatureById(plain.trace[300], 1) == nullptr) {
            ADD_FAILURE() << "no creature at frame 300";
            return "0 0";
        }
        const Json& c = *CreatureById(plain.trace[300], 1);
        EXPECT_EQ(c["state"].Int(), walker);
        EXPECT_TRUE(c["right"].boolean);
        return std::to_string(c["x"].Int()) + " " + std::to_string(c["y"].Int() - 5);
    }

    // The first trace entry from `from` on where the creature is in `state`;
    // the trace size when there is none.
    size_t FirstFrameIn(const std::vector<Json>& trace, long long id, long long state,
                        size_t from = 0) {
        for (size_t f = from; f < trace.size(); ++f) {
            const Json* c = CreatureById(trace[f], id);
            if (c != nullptr && (*c)["state"].Int() == state) return f;
        }
        return trace.size();
    }
};

// Two pits side by side: from the hatch at y 8 the left one is 75 pixels
// deep, the right one 76.
TEST_F(SimScenario, FallOf75WalksOnAnd76Splats) {
    WriteLevel(Level("rect 10 84 400 159\n"
                     "rect 400 0 420 159\n"
                     "rect 420 85 949 159\n"
                     "entrance 80 0 1\n"
                     "entrance 580 0 2\n",
                     2, 99));
    sim_test::RunResult run = Run("", 400);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(StatesOf(run.trace, 1), (std::vector<long long>{faller, walker}));
    EXPECT_EQ(StatesOf(run.trace, 2), (std::vector<long long>{faller, splatter}));
    size_t landed = FirstFrameIn(run.trace, 1, walker);
    ASSERT_LT(landed, run.trace.size());
    EXPECT_EQ((*CreatureById(run.trace[landed], 1))["y"].Int(), 83);
    std::vector<long long> effects = Effects(run.dump);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), 20), 1);
}

// A Walker meets a step of 6 pixels (climbed: five rises in place, then one
// step up and across) or of 7 pixels (a wall: it turns round).
TEST_F(SimScenario, SixPixelStepIsClimbedAndSevenIsAWall) {
    for (int height : {6, 7}) {
        SCOPED_TRACE("step of " + std::to_string(height));
        WriteLevel(Level("rect 10 100 949 159\n"
                         "rect 200 " + std::to_string(100 - height) + " 949 159\n"
                         "entrance 80 20 1\n"));
        sim_test::RunResult run = Run("", 800);
        ASSERT_EQ(run.status, 0) << run.errors;
        std::vector<std::pair<long long, long long>> path;
        bool turned = false;
        long long furthest = 0;
        for (const Json& entry : run.trace) {
            const Json* c = CreatureById(entry, 1);
            if (c == nullptr || (*c)["state"].Int() != walker) continue;
            std::pair<long long, long long> at{(*c)["x"].Int(), (*c)["y"].Int()};
            if (path.empty() || path.back() != at) path.push_back(at);
            turned = turned || !(*c)["right"].boolean;
            furthest = std::max(furthest, at.first);
        }
        if (height == 6) {
            std::vector<std::pair<long long, long long>> climb = {
                {198, 99}, {199, 99}, {199, 98}, {199, 97}, {199, 96},
                {199, 95}, {199, 94}, {200, 93}, {201, 93}};
            EXPECT_NE(std::search(path.begin(), path.end(), climb.begin(), climb.end()), path.end());
            EXPECT_FALSE(turned);
        } else {
            EXPECT_TRUE(turned);
            EXPECT_EQ(furthest, 199);
            for (const auto& at : path) EXPECT_EQ(at.second, 99);
        }
    }
}

TEST_F(SimScenario, ReleasesAtRate50Come114TicksApart) {
    WriteLevel(Level("rect 10 100 949 159\nentrance 80 20 1\n", 3, 50));
    sim_test::RunResult run = Run("", 600);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<long long> releaseTicks;
    long long released = 0;
    for (const Json& entry : run.trace) {
        if (entry["released"].Int() != released) {
            released = entry["released"].Int();
            releaseTicks.push_back(entry["ticks"].Int());
        }
    }
    // The hatch opens fully on its 150th tick and the first one drops at once.
    EXPECT_EQ(releaseTicks, (std::vector<long long>{150, 264, 378}));
    EXPECT_EQ(run.dump["released"].Int(), 3);
}

// A Walker given the Floater skill walks off a ledge 90 pixels high: after
// 16 pixels of falling it opens the umbrella one pixel lower, floats down
// and walks on.
TEST_F(SimScenario, FloaterOpensItsUmbrellaAfter16Pixels) {
    WriteLevel(Level("rect 10 60 200 159\nrect 200 150 949 159\nentrance 80 0 1\n"));
    sim_test::RunResult plain = Run("", 900);
    ASSERT_EQ(plain.status, 0) << plain.errors;
    EXPECT_TRUE(Contains(StatesOf(plain.trace, 1), splatter));

    size_t f = 0;
    while (f < plain.trace.size() &&
           !(CreatureById(plain.trace[f], 1) && (*CreatureById(plain.trace[f], 1))["x"].Int() >= 160)) {
        ++f;
    }
    ASSERT_LT(f, plain.trace.size());
    const Json& at = *CreatureById(plain.trace[f], 1);
    std::string x = std::to_string(at["x"].Int()), y = std::to_string(at["y"].Int() - 5);
    sim_test::RunResult run = Run("0 key 2\n" + std::to_string(f - 4) + " mouse " + x + " " + y +
                                      "\n" + std::to_string(f) + " click " + x + " " + y + "\n",
                                  900);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(StatesOf(run.trace, 1), (std::vector<long long>{faller, walker, faller, whipper, floater, walker}));
    size_t dropped = FirstFrameIn(run.trace, 1, faller, f);
    size_t opened = FirstFrameIn(run.trace, 1, whipper, f);
    ASSERT_LT(opened, run.trace.size());
    EXPECT_EQ((*CreatureById(run.trace[dropped], 1))["y"].Int(), 60);
    // Its 16th pixel (to y 76) and the umbrella come in the same tick.
    EXPECT_EQ((*CreatureById(run.trace[opened - 1], 1))["y"].Int(), 75);
    EXPECT_EQ((*CreatureById(run.trace[opened], 1))["y"].Int(), 77);
    EXPECT_TRUE((*CreatureById(run.trace[opened], 1))["floater"].boolean);
    EXPECT_EQ(run.dump["stock"][1].Int(), 4);
    EXPECT_TRUE(Contains(Effects(run.dump), 14));
}

// What lies in a Walker's path on a flat floor (top row 100) ends it.
TEST_F(SimScenario, HazardsAndExitsEndCreatures) {
    struct Case {
        const char* item;
        long long endState;   // 0: removed without a successor
        int effect;
        int saved;
        const char* endReason;
    } cases[] = {
        {"water 200 70 front", 21, 10, 0, "allOut"},
        {"fire 7 200 88", 22, 9, 0, "allOut"},
        {"trap 10 200 60", 0, 1, 0, "allOut"},
        {"exit 200 66", 33, 24, 1, "allOut"},
        {"exit 200 66 inactive", walker, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        WriteLevel(Level("rect 10 100 949 159\nentrance 80 20 1\n" + std::string(c.item) + "\n"));
        sim_test::RunResult run = Run("", 1500);
        ASSERT_EQ(run.status, 0) << run.errors;
        std::vector<long long> states = StatesOf(run.trace, 1);
        ASSERT_GE(states.size(), 2u);
        EXPECT_EQ(states[1], walker);
        if (c.endState == 0) {
            EXPECT_EQ(states.size(), 2u);
        } else if (c.endState != walker) {
            EXPECT_EQ(states.back(), c.endState);
        }
        if (c.effect != 0) {
            EXPECT_TRUE(Contains(Effects(run.dump), c.effect));
        }
        EXPECT_EQ(run.dump["saved"].Int(), c.saved);
        if (c.endReason != nullptr) {
            EXPECT_EQ(run.dump["endReason"].text, c.endReason);
            EXPECT_EQ(run.dump["flow"].Int(), 2);
            EXPECT_EQ(run.dump["creatures"].Size(), 0u);
        } else {
            EXPECT_EQ(run.dump["endReason"].type, Json::Null);
            EXPECT_EQ(run.dump["creatures"].Size(), 1u);
        }
    }
}

TEST_F(SimScenario, ClockRunningOutEndsTheLevel) {
    WriteLevel(Level("rect 10 100 949 159\nentrance 80 20 1\n", 5, 50, "0:03"));
    sim_test::RunResult run = Run();
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.dump["endReason"].text, "time");
    EXPECT_EQ(run.dump["flow"].Int(), 2);
    EXPECT_EQ(run.dump["clock"][0].Int(), 0);
    EXPECT_EQ(run.dump["clock"][1].Int(), 0);
    // Three seconds of 60 ticks, the first second one tick short (the
    // second counter starts at 1).
    EXPECT_EQ(run.dump["ticks"].Int(), 179);
    EXPECT_EQ(run.dump["frames"].Int(), 179);
    EXPECT_EQ(run.trace[57]["clock"][1].Int(), 3);
    EXPECT_EQ(run.trace[58]["clock"][1].Int(), 2);
}

TEST_F(SimScenario, EscapeEndsTheLevelAtOnce) {
    WriteLevel(Level("rect 10 100 949 159\nentrance 80 20 1\n"));
    sim_test::RunResult run = Run("40 key ESCAPE\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.dump["endReason"].text, "escape");
    EXPECT_EQ(run.dump["frames"].Int(), 41);
}

// The nuke button clicked twice: no more releases (the released count
// jumps to the total), one fuse after another, and the level ends when the
// last explosion is over.
TEST_F(SimScenario, NukeStopsTheReleaseAndBlowsUpEveryone) {
    WriteLevel(Level("rect 10 100 949 159\nentrance 80 20 1\n", 10, 99));
    sim_test::RunResult run = Run("170 click 180 185\n172 click 180 185\n", 3000);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.dump["endReason"].text, "allOut");
    EXPECT_EQ(run.dump["released"].Int(), 10);
    EXPECT_EQ(run.dump["selected"].Int(), 9);
    for (long long id : {1, 2}) {
        std::vector<long long> states = StatesOf(run.trace, id);
        EXPECT_EQ(states.back(), 34) << "creature " << id;
        EXPECT_TRUE(Contains(states, 24)) << "creature " << id;
    }
    EXPECT_EQ(CreatureById(run.trace[200], 3), nullptr);
    std::vector<long long> effects = Effects(run.dump);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), 8), 2);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), 15), 2);
}

// A Faller drops onto a Walker: the Faller is hovered (highest state), but
// the Climber skill goes to the Walker, the lower state that takes it.
TEST_F(SimScenario, SkillGoesToTheLowerStateUnderTheCursor) {
    WriteLevel(Level("rect 10 100 949 159\nentrance 80 20 1\n", 2, 99));
    sim_test::RunResult plain = Run("", 400);
    ASSERT_EQ(plain.status, 0) << plain.errors;
    size_t f = 0;
    long long cx = 0, cy = 0;
    for (; f < plain.trace.size(); ++f) {
        const Json* a = CreatureById(plain.trace[f], 1);
        const Json* b = CreatureById(plain.trace[f], 2);
        if (!a || !b || (*a)["state"].Int() != walker || (*b)["state"].Int() != faller) continue;
        cx = ((*a)["x"].Int() + (*b)["x"].Int()) / 2;
        cy = (*b)["y"].Int() + 6;
        if (f > 4 && std::abs((*a)["x"].Int() - cx) <= 8 && std::abs((*b)["x"].Int() - cx) <= 8 &&
            (*a)["y"].Int() <= cy + 14) {
            break;
        }
    }
    ASSERT_LT(f, plain.trace.size());
    std::string at = std::to_string(cx) + " " + std::to_string(cy);
    sim_test::RunResult run =
        Run(std::to_string(f - 4) + " mouse " + at + "\n" + std::to_string(f) + " click " + at + "\n", 400);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE((*CreatureById(run.trace[f], 1))["climber"].boolean);
    EXPECT_FALSE((*CreatureById(run.trace[f], 2))["climber"].boolean);
    EXPECT_FALSE((*CreatureById(run.trace[f - 1], 1))["climber"].boolean);
    EXPECT_EQ(run.dump["stock"][0].Int(), 4);
}

// Holding an arrow key lets only creatures facing that way take a skill.
TEST_F(SimScenario, DirectionFilterRestrictsSkills) {
    const size_t f = 300;
    const std::string at = WalkerAtFrame300();
    for (const auto& [key, given] : {std::pair{"LEFT", false}, std::pair{"RIGHT", true}}) {
        SCOPED_TRACE(key);
        std::string frame = std::to_string(f);
        sim_test::RunResult run = Run(std::to_string(f - 4) + " mouse " + at + "\n" + frame + " keydown " +
                                          key + "\n" + frame + " click " + at + "\n" +
                                          std::to_string(f + 2) + " keyup " + key + "\n",
                                      400);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ((*CreatureById(run.dump, 1))["climber"].boolean, given);
        EXPECT_EQ(run.dump["stock"][0].Int(), given ? 4 : 5);
    }
}

// A quick tap (press and release before one read) gives a skill as a click
// does, and a key tapped between two reads pauses: in both mouse modes.
TEST_F(SimScenario, QuickTapsGiveSkillsAndPause) {
    const size_t f = 300;
    const std::string at = WalkerAtFrame300();
    for (bool pointer : {false, true}) {
        SCOPED_TRACE(pointer ? "mouse mode 2" : "mouse mode 1");
        if (pointer) {
            std::ofstream(dir_ / "mouse.log");
        }
        sim_test::RunResult run = Run(std::to_string(f - 4) + " mouse " + at + "\n" +
                                          std::to_string(f) + " tap " + at + "\n" +
                                          std::to_string(f + 20) + " keytap P\n",
                                      400);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_TRUE((*CreatureById(run.trace[f + 1], 1))["climber"].boolean);
        EXPECT_EQ(run.dump["stock"][0].Int(), 4);
        EXPECT_EQ(run.trace[f + 19]["selected"].Int(), 0);
        EXPECT_EQ(run.trace[f + 21]["selected"].Int(), 8);   // paused
        EXPECT_EQ(run.dump["selected"].Int(), 8);
    }
}

}  // namespace
