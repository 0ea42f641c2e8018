// Play speed: ticks on a typical sample level and on a crowded worst case,
// and whole frames (erase, ticks, panel, draw, present) in display modes 0
// and 3. All on the headless back end with the built game data.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/tools/lib/level_compiler.h"
#include "creatures/creature_factory.h"
#include "creatures/play_tick.h"
#include "creatures/trud_class.h"
#include "levels/level_loader.h"
#include "levels/level_objects.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "shell/fatal_error.h"
#include "shell/main_flow.h"
#include "shell/startup.h"
#include "sim/runner.h"

namespace {

// A scratch working directory with the game data, the game started in it.
class GameInScratch {
public:
    explicit GameInScratch(const std::string& force = "") {
        home_ = std::filesystem::current_path();
        char pattern[] = "/tmp/trudgel-bench-XXXXXX";
        dir_ = mkdtemp(pattern);
        for (const auto& entry : std::filesystem::directory_iterator(TRUDGEL_DATA_DIR)) {
            std::filesystem::copy_file(entry.path(), dir_ / entry.path().filename());
        }
        if (!force.empty()) {
            std::ofstream(dir_ / "force.log") << force;
        }
        std::filesystem::current_path(dir_);
        sim::ResetGame();
        ok_ = StartUp() == 1;
    }
    ~GameInScratch() {
        EmptyLevelTables();
        try {
            ShutDown();
        } catch (const ProgramEnd&) {
        }
        std::filesystem::current_path(home_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    bool Load(int category, int level) {
        currentCategory = static_cast<int8_t>(category);
        currentLevel = static_cast<int8_t>(level);
        return ok_ && LoadLevel() == 1;
    }
    void WriteLevel(const std::string& source) {
        content::WriteBinaryFile("HomeMade.1",
                                 content::CompileHomeMade(content::ParseLevelSource(source, "bench.lvl"), 1));
    }

private:
    std::filesystem::path home_, dir_;
    bool ok_ = false;
};

// Plays the loaded level until every creature is out, then doubles the
// crowd with Walkers beside the survivors (facing the other way) and puts
// plenty of time on the clock. HomeMade.1 ends this way with 20 Walkers
// pacing a closed ledge, so about 40 keep walking.
bool CrowdOut() {
    StartLevel();
    for (int frame = 0; frame < 20000 && flowState == 0 && releasedCount < totalToRelease; ++frame) {
        PlayFrame();
    }
    if (flowState != 0 || creatureCount == 0) return false;
    for (int i = 0, n = creatureCount; i < n && creatureCount < 2 * n; ++i) {
        const TrudClass* c = creatureTable[i];
        MakeCreature(STATE_WALKER, 0, 0, c->flags ^ CREATURE_FACES_RIGHT, c->x, c->y);
    }
    clockMinutes = 99;
    return true;
}

void BM_TicksTypical(benchmark::State& state) {
    GameInScratch game;
    if (!game.Load(0, 1) || !CrowdOut()) {
        state.SkipWithError("level did not start");
        return;
    }
    for (auto _ : state) {
        Tick(1);
        removalMarker = 0;
    }
    state.counters["creatures"] = creatureCount;
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TicksTypical);

// 85 Walkers pacing a closed floor and 200 trigger areas to probe.
void BM_TicksWorstCase(benchmark::State& state) {
    GameInScratch game;
    std::string source =
        "title Crowd\nset 1\ntime 9:00\nrelease 85\nsave 1\nrate 99\nskills climber 1\nview 0\n"
        "entrance 100 20 1\nexit 900 0\ntexture earth\nrect 0 0 9 159\nrect 950 0 959 159\n"
        "rect 0 100 959 159\n";
    game.WriteLevel(source);
    if (!game.Load(0, 1)) {
        state.SkipWithError("level did not load");
        return;
    }
    // Steel plates under the floor fill the trigger-area table.
    for (int i = 0; areaCount < areaTableSize; ++i) {
        int x = 12 + (i % 100) * 9, y = i < 100 ? 130 : 145;
        areaTable[areaCount++] = MakeTriggerArea(AREA_STEEL, 0, x, y, x + 6, y + 6);
    }
    for (int i = creatureCount; i < creatureTableSize; ++i) {
        MakeCreature(STATE_WALKER, 0, 0, i % 2 ? CREATURE_FACES_RIGHT : 0, 20 + i * 10, 99);
    }
    clockMinutes = 99;
    for (auto _ : state) {
        Tick(1);
        removalMarker = 0;
    }
    state.counters["creatures"] = creatureCount;
    state.counters["areas"] = areaCount;
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TicksWorstCase);

// One whole frame of play with the crowd out, in display mode 0 or 3.
void BM_FullFrame(benchmark::State& state) {
    GameInScratch game(state.range(0) == 3 ? "3 0 " : "");
    if (!game.Load(0, 1) || !CrowdOut()) {
        state.SkipWithError("level did not start");
        return;
    }
    for (auto _ : state) {
        PlayFrame();
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullFrame)->Arg(0)->Arg(3);

}  // namespace

BENCHMARK_MAIN();
