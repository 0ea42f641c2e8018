// The recorded solution of HomeMade 9, which takes one of each of the eight
// skills, played on the built level; its end state and the life of every
// creature (each change of state with its frame and position) must match
// the recorded ones in tests/golden, so any change to the mechanics shows.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/sim_support.h"

namespace {

using sim_test::Json;

constexpr int homeMadeSlot = 9;
constexpr long frameLimit = 20000;   // the run ends on its own well before
const char* const goldenName = "eight_ways_down";

std::string Numbers(const Json& array) {
    std::string out = "[";
    for (size_t i = 0; i < array.Size(); ++i) {
        out += (i ? ", " : "") + std::to_string(array[i].Int());
    }
    return out + "]";
}

std::string Quoted(const Json& value) {
    return value.type == Json::String ? "\"" + value.text + "\"" : "null";
}

// The readable end state: the key fields of the dump, then one line per
// change of state of every creature, in the order of their ids.
std::string EndState(const sim_test::RunResult& run) {
    const Json& d = run.dump;
    std::string out = "{\n";
    out += "  \"endReason\": " + Quoted(d["endReason"]) + ",\n";
    out += "  \"frames\": " + std::to_string(d["frames"].Int()) + ",\n";
    out += "  \"clock\": " + Numbers(d["clock"]) + ",\n";
    out += "  \"released\": " + std::to_string(d["released"].Int()) + ",\n";
    out += "  \"saved\": " + std::to_string(d["saved"].Int()) + ",\n";
    out += "  \"stock\": " + Numbers(d["stock"]) + ",\n";
    out += "  \"effects\": " + Numbers(d["effects"]) + ",\n";
    out += "  \"creaturesLeft\": " + std::to_string(d["creatures"].Size()) + ",\n";
    out += "  \"areasLeft\": " + std::to_string(d["areas"].Size()) + ",\n";

    // [frame, state, x, y, facing right, climber, floater] at each change.
    std::map<long long, std::vector<std::string>> lives;
    std::map<long long, long long> lastState;
    for (const Json& entry : run.trace) {
        for (const Json& c : entry["creatures"].items) {
            long long id = c["id"].Int();
            auto seen = lastState.find(id);
            if (seen != lastState.end() && seen->second == c["state"].Int()) continue;
            lastState[id] = c["state"].Int();
            lives[id].push_back("[" + std::to_string(entry["frame"].Int()) + ", " +
                                std::to_string(c["state"].Int()) + ", " + std::to_string(c["x"].Int()) +
                                ", " + std::to_string(c["y"].Int()) + ", " +
                                (c["right"].boolean ? "true" : "false") + ", " +
                                (c["climber"].boolean ? "true" : "false") + ", " +
                                (c["floater"].boolean ? "true" : "false") + "]");
        }
    }
    out += "  \"lives\": {";
    bool firstLife = true;
    for (const auto& [id, changes] : lives) {
        out += std::string(firstLife ? "" : ",") + "\n    \"" + std::to_string(id) + "\": [";
        for (size_t i = 0; i < changes.size(); ++i) {
            out += std::string(i ? ",\n" : "\n") + "      " + changes[i];
        }
        out += "\n    ]";
        firstLife = false;
    }
    out += "\n  }\n}\n";
    return out;
}

class GoldenRun : public sim_test::SimTest {
protected:
    sim_test::RunResult Play() {
        std::string level = "HomeMade." + std::to_string(homeMadeSlot);
        std::filesystem::copy_file(std::filesystem::path(TRUDGEL_DATA_DIR) / level, dir_ / level);
        std::string script = sim_test::ReadText(std::filesystem::path(TRUDGEL_SOURCE_DIR) / "tests" /
                                                "golden" / (std::string(goldenName) + ".script"));
        EXPECT_FALSE(script.empty());
        return Run(script, frameLimit, homeMadeSlot);
    }
};

// Whether any creature was in the state on any frame of the run.
bool HadState(const std::vector<Json>& trace, long long state) {
    for (const Json& entry : trace) {
        for (const Json& c : entry["creatures"].items) {
            if (c["state"].Int() == state) return true;
        }
    }
    return false;
}

TEST_F(GoldenRun, SolvesTheLevelWithEverySkill) {
    sim_test::RunResult run = Play();
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.dump["endReason"].text, "allOut");
    EXPECT_GE(run.dump["saved"].Int(), run.dump["toSave"].Int());
    for (int skill = 0; skill < 8; ++skill) {
        EXPECT_EQ(run.dump["stock"][skill].Int(), 0) << "skill " << skill << " was not used";
    }
    // Builder, Blocker, Basher, Miner, Digger, Climber, Floater, Exploder at work.
    for (long long state : {15, 16, 18, 19, 20, 25, 27, 34}) {
        EXPECT_TRUE(HadState(run.trace, state)) << "no creature was ever in state " << state;
    }
}

// On an intended change of the mechanics: review the .actual.json that a
// failing run leaves in the test's working directory and copy it over the
// recorded file (see tests/golden/README.md).
TEST_F(GoldenRun, EndStateMatchesTheRecording) {
    sim_test::RunResult run = Play();
    ASSERT_EQ(run.status, 0) << run.errors;
    std::string actual = EndState(run);
    std::filesystem::path recorded =
        std::filesystem::path(TRUDGEL_SOURCE_DIR) / "tests" / "golden" / (std::string(goldenName) + ".json");
    std::string expected = sim_test::ReadText(recorded);
    if (actual != expected) {
        std::filesystem::path written = home_ / (std::string(goldenName) + ".actual.json");
        std::ofstream(written, std::ios::binary | std::ios::trunc) << actual;
        ADD_FAILURE() << "the run differs from " << recorded << "; this run is in " << written;
    }
    EXPECT_EQ(actual, expected);
}

}  // namespace
