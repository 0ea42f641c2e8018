// The built-in rated sets played through the real engine: every level with
// its recorded solution and with no input at all, the rules each set keeps
// for its stocks and save counts, and what the sets hold together.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "content/tools/lib/level_compiler.h"
#include "levels/level_file.h"
#include "tests/sim_support.h"

namespace {

namespace fs = std::filesystem;
using sim_test::Json;

struct RatedSet {
    int category;
    const char* dir;    // under content/levels
    const char* file;   // in the data directory
    int leastSkills;    // different skills a solution uses, at least
    int mostLeft;       // of every skill left at the end, at most (-1: any)
    int mostOverSave;   // saved beyond the number to save, at most (-1: any)
};

const RatedSet kSets[] = {
    {1, "fun", "Fun.bin", 0, -1, -1},
    {2, "tricky", "Tricky.bin", 2, 2, -1},
    {3, "taxing", "Taxing.bin", 3, 1, -1},
    {4, "mayhem", "Mayhem.bin", 3, 1, 3},
};

struct RatedLevel {
    const RatedSet* set;
    int level;
    fs::path source, solution;
};

// Test names and failure messages show "tricky level 7".
void PrintTo(const RatedLevel& level, std::ostream* out) {
    *out << level.set->dir << " level " << level.level;
}

fs::path LevelSourceDir() { return fs::path(TRUDGEL_SOURCE_DIR) / "content" / "levels"; }

// The levels of every set whose file the build has packed (it packs a set
// once all thirty sources are there).
std::vector<RatedLevel> BuiltRatedLevels() {
    std::vector<RatedLevel> levels;
    for (const RatedSet& set : kSets) {
        const fs::path dir = LevelSourceDir() / set.dir;
        if (!fs::exists(fs::path(TRUDGEL_DATA_DIR) / set.file) || !fs::is_directory(dir)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".lvl" || name.size() < 3) {
                continue;
            }
            RatedLevel level{&set, std::stoi(name.substr(0, 2)), entry.path(), entry.path()};
            level.solution.replace_extension(".solution");
            levels.push_back(level);
        }
    }
    std::sort(levels.begin(), levels.end(), [](const RatedLevel& a, const RatedLevel& b) {
        return std::pair(a.set->category, a.level) < std::pair(b.set->category, b.level);
    });
    return levels;
}

class RatedLevelTest : public sim_test::SimTest, public ::testing::WithParamInterface<RatedLevel> {
protected:
    // Plays the level with the script (none when empty); the end state.
    sim_test::RunResult Play(const std::string& script) {
        const RatedLevel& p = GetParam();
        std::vector<std::string> args = {"trudsim",
                                         dir_.string(),
                                         std::to_string(p.set->category),
                                         std::to_string(p.level),
                                         "--dump",
                                         (scratch_ / "dump.json").string()};
        if (!script.empty()) {
            args.push_back("--script");
            args.push_back(WriteScratch("solution.txt", script).string());
        }
        return RunArgs(args);
    }
};

TEST_P(RatedLevelTest, TheSolutionPassesAndNoInputFails) {
    const RatedLevel& p = GetParam();
    ASSERT_TRUE(fs::exists(p.solution)) << p.solution << " is missing";
    const content::LevelDesign design = content::ReadLevelSource(p.source.string());

    sim_test::RunResult solved = Play(sim_test::ReadText(p.solution));
    ASSERT_EQ(solved.status, sim::exitRan) << solved.errors;
    const long long saved = solved.dump["saved"].Int(), toSave = solved.dump["toSave"].Int();
    EXPECT_GE(saved, toSave) << "the solution saves " << saved << " of " << toSave << " needed";
    if (p.set->mostOverSave >= 0) {
        EXPECT_LE(saved - toSave, p.set->mostOverSave) << "the save count leaves too much slack";
    }

    int used = 0;
    for (int skill = 0; skill < content::skillCount; ++skill) {
        const long long left = solved.dump["stock"][skill].Int();
        SCOPED_TRACE(content::skillNames[skill]);
        EXPECT_LE(left, design.skills[skill]);
        used += left < design.skills[skill];
        if (p.set->mostLeft >= 0) {
            EXPECT_LE(left, p.set->mostLeft) << "the stock is larger than the solution needs";
        }
    }
    EXPECT_GE(used, p.set->leastSkills) << "the solution uses too few different skills";

    sim_test::RunResult idle = Play("");
    ASSERT_EQ(idle.status, sim::exitRan) << idle.errors;
    EXPECT_LT(idle.dump["saved"].Int(), idle.dump["toSave"].Int()) << "the level passes by itself";
}

std::string LevelName(const ::testing::TestParamInfo<RatedLevel>& info) {
    std::string name = info.param.set->dir;
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name + "_" + (info.param.level < 10 ? "0" : "") + std::to_string(info.param.level);
}

INSTANTIATE_TEST_SUITE_P(Rated, RatedLevelTest, ::testing::ValuesIn(BuiltRatedLevels()), LevelName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RatedLevelTest);

// ---- the sets together -----------------------------------------------------------------

struct Source {
    std::string file;
    content::LevelDesign design;
};

std::vector<Source> SourcesIn(const fs::path& dir, const std::string& prefix = "") {
    std::vector<Source> sources;
    if (!fs::is_directory(dir)) {
        return sources;
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".lvl" && name.rfind(prefix, 0) == 0) {
            sources.push_back({name, content::ReadLevelSource(entry.path().string())});
        }
    }
    std::sort(sources.begin(), sources.end(),
              [](const Source& a, const Source& b) { return a.file < b.file; });
    return sources;
}

TEST(RatedSets, EveryLevelHasASolutionAndTitlesAreUniqueEverywhere) {
    std::map<std::string, std::string> titles;
    auto note = [&](const Source& s, const std::string& where) {
        const std::string key = where + s.file;
        auto [it, fresh] = titles.emplace(s.design.title, key);
        EXPECT_TRUE(fresh) << "\"" << s.design.title << "\" is the title of " << it->second << " and "
                           << key;
    };
    for (const Source& s : SourcesIn(LevelSourceDir(), "homemade_")) {
        note(s, "");
    }
    for (const RatedSet& set : kSets) {
        const fs::path dir = LevelSourceDir() / set.dir;
        for (const Source& s : SourcesIn(dir)) {
            note(s, std::string(set.dir) + "/");
            fs::path solution = dir / s.file;
            EXPECT_TRUE(fs::exists(solution.replace_extension(".solution")))
                << set.dir << "/" << s.file << " has no solution beside it";
        }
    }
}

// What a pair of complete sets must offer between them: each graphic set at
// least ten times, every kind of object of each graphic set somewhere in its
// levels, one to four entrances, starting views across the field and, when
// asked, clocks from one to nine minutes.
void ExpectVariety(const std::vector<Source>& levels, const std::string& what, bool clocks) {
    SCOPED_TRACE(what);
    std::map<int, int> perSet;
    std::set<std::pair<int, std::string>> objects;
    std::set<int> entranceCounts, minutes;
    int views = 0;
    for (const Source& s : levels) {
        const content::LevelDesign& d = s.design;
        ++perSet[d.setNumber];
        int entrances = 0;
        for (const LevelItem& item : d.items) {
            switch (item.type) {
            case ITEM_ENTRANCE: ++entrances; break;
            case ITEM_WATER: objects.insert({d.setNumber, "water"}); break;
            case ITEM_EXIT: objects.insert({d.setNumber, "exit"}); break;
            default:
                if (item.type >= ITEM_FIRE_FIRST && item.type <= ITEM_TRAP_LAST) {
                    objects.insert({d.setNumber, "kind " + std::to_string(item.type)});
                }
                break;
            }
        }
        entranceCounts.insert(entrances);
        minutes.insert(d.minutes + (d.seconds > 0 ? 1 : 0));
        views += d.view != 0;
    }
    for (int set = 1; set <= 5; ++set) {
        EXPECT_GE(perSet[set], 10) << "graphic set " << set;
        for (const std::string& kind : {"water", "exit", "kind 7", "kind 8", "kind 9", "kind 10",
                                        "kind 11", "kind 12", "kind 13", "kind 14"}) {
            EXPECT_TRUE(objects.count({set, kind})) << "graphic set " << set << " never shows " << kind;
        }
    }
    EXPECT_EQ(entranceCounts, (std::set<int>{1, 2, 3, 4}));
    EXPECT_GE(views, static_cast<int>(levels.size()) / 4) << "most levels start at the left";
    if (clocks) {
        EXPECT_LE(*minutes.begin(), 1);
        EXPECT_GE(*minutes.rbegin(), 9);
    }
}

// Each pair of sets once both are complete: Fun with Tricky (clocks from one
// to nine minutes too), Taxing with Mayhem.
TEST(RatedSets, EachPairOfSetsShowsEverything) {
    struct Pair {
        const char* first;
        const char* second;
        bool clocks;
    };
    for (const Pair& pair : {Pair{"fun", "tricky", true}, Pair{"taxing", "mayhem", false}}) {
        std::vector<Source> levels = SourcesIn(LevelSourceDir() / pair.first);
        const std::vector<Source> second = SourcesIn(LevelSourceDir() / pair.second);
        if (levels.size() != 30 || second.size() != 30) {
            std::printf("%s has %zu and %s %zu of 30 levels: not checked yet\n", pair.first,
                        levels.size(), pair.second, second.size());
            continue;
        }
        levels.insert(levels.end(), second.begin(), second.end());
        ExpectVariety(levels, std::string(pair.first) + " and " + pair.second, pair.clocks);
    }
}

}  // namespace
