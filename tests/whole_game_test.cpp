// Whole games on the headless back end, driven by scripts the way a player
// plays: the category menu, the level choice, the preview, the level, the
// results and what follows them, down to quitting. Probes look at the
// screen at chosen frames while the game is still running.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

#include "content/tools/lib/level_compiler.h"
#include "levels/level_file.h"
#include "levels/level_state.h"
#include "platform/headless/headless.h"
#include "platform/headless/music_headless.h"
#include "presentation/music.h"
#include "presentation/results_screen.h"
#include "presentation/text.h"
#include "shell/d3a.h"
#include "shell/display.h"
#include "shell/main_flow.h"
#include "tests/display_fixture.h"
#include "tests/sim_support.h"

namespace {

using reader_test::Image;

// A level that is over quickly: one creature drops next to an exit and
// walks into it (saved after about 700 frames of play). `save` is the
// number to save.
std::string QuickLevel(const std::string& title, int save = 1) {
    return "title " + title + "\nset 1\ntime 2:00\nrelease 1\nsave " + std::to_string(save) +
           "\nrate 50\nskills climber 5 floater 5 exploder 5\nview 0\nexit 200 66\n"
           "texture earth\nrect 0 0 9 159\nrect 300 0 309 159\nrect 10 100 299 159\n"
           "entrance 80 20 1\n";
}

// Screen positions of the menu targets and of level numbers in the grids.
constexpr int homeMadeX = 80, homeMadeY = 170;
constexpr int funX = 80, funY = 70;
constexpr int taxingX = 80, taxingY = 120;
constexpr int mayhemX = 230, mayhemY = 120;
int GridX(int category, int n) { return ((n - 1) % (category == 0 ? 12 : 10)) * 24 + 12; }
int GridY(int category, int n) { return 30 + ((n - 1) / (category == 0 ? 12 : 10)) * 15 + 7; }

// ---- what the screen shows -------------------------------------------------------------

Image Screen() {
    plat::headless::Frame frame = plat::headless::CaptureScreen();
    return Image{frame.width, frame.height, frame.pixels};
}

// A 320 x 200 picture made on a scratch surface: picture `number` of an
// archive (0: none, all colour 6), then text lines drawn as the screens draw
// them.
struct TextLine {
    int x, y;
    std::string text;
    int mode;   // 0 opaque, 1 transparent
};

Image Expected(const char* archive, int number, const std::vector<TextLine>& lines) {
    plat::Surface* scratch = nullptr;
    EXPECT_EQ(MakeOffscreenSurface(&scratch, 320, 200), 1);
    FillArea(scratch, 0, 0, 319, 199, 6);
    if (number > 0) {
        std::FILE* stream = std::fopen(archive, "rb");
        EXPECT_NE(stream, nullptr) << archive;
        if (stream != nullptr) {
            OpenD3a(stream, 0);
            for (int i = 0; i < number; ++i) {
                ReadD3aPicture(stream, scratch, 0, 0);
            }
            std::fclose(stream);
        }
    }
    for (const TextLine& line : lines) {
        text.DrawString(line.x, line.y, scratch, line.text.c_str(), line.mode);
    }
    Image image = reader_test::Capture(scratch);
    plat::SurfaceRelease(scratch);
    return image;
}

// Pixels that differ inside the rows top..bottom (inclusive), leaving out
// the rectangle `skip` (inclusive; an empty one by default).
int Differences(const Image& a, const Image& b, int top = 0, int bottom = 199,
                plat::Rect skip = {0, 0, -1, -1}) {
    if (a.width != 320 || b.width != 320 || a.height != 200 || b.height != 200) {
        return 64000;
    }
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool skipped = x >= skip.left && x <= skip.right && y >= skip.top && y <= skip.bottom;
            if (!skipped && a.at(x, y) != b.at(x, y)) {
                ++count;
            }
        }
    }
    return count;
}

// The box the pointer may cover around its hot spot.
plat::Rect PointerBox(int x, int y) { return {x - 10, y - 10, x + 10, y + 10}; }

// ---- runs -------------------------------------------------------------------------

class WholeGame : public sim_test::SimTest {
public:
    void SetUp() override {
        SimTest::SetUp();
        std::ofstream(dir_ / "mouse.log");
    }

    // Runs the whole game with the script; probes run once their frame has
    // been shown. Returns the runner's status; the end state is in `dump`.
    int Play(const std::string& script, long frames,
             const std::map<long, std::function<void()>>& probes = {}) {
        sim::RunOptions options;
        options.dir = dir_.string();
        options.game = true;
        options.frames = frames;
        options.scriptFile = WriteScratch("game.txt", script).string();
        options.dumpFile = (scratch_ / "dump.json").string();
        std::filesystem::remove(options.dumpFile);
        probed_.clear();
        options.onShown = [&](long frame) {
            if (watch) {
                watch(frame);
            }
            auto it = probes.find(frame);
            if (it != probes.end()) {
                SCOPED_TRACE("probe at frame " + std::to_string(frame));
                it->second();
                probed_.push_back(frame);
            }
        };
        std::ostringstream out, err;
        const int status = sim::RunWholeGame(options, out, err);
        errors = err.str();
        dump = std::filesystem::exists(options.dumpFile)
                   ? sim_test::ParseJson(sim_test::ReadText(options.dumpFile))
                   : sim_test::Json{};
        EXPECT_EQ(probed_.size(), probes.size()) << "not every probe was reached";
        return status;
    }

    sim_test::Json dump;
    std::string errors;
    std::vector<long> probed_;
    // Called once every frame has been shown, before the probes.
    std::function<void(long frame)> watch;
};

// The results picture for the level just played, with its verdict.
Image ResultsPicture(int category, int level, const std::string& title, int saved, int total,
                     int toSave, int timeLeft) {
    char line1[64], line2[64], line3[64];
    std::snprintf(line1, sizeof line1, "%s Level %d", CategoryName(category), level);
    std::snprintf(line2, sizeof line2, "You Saved %d out of %d.", saved, total);
    std::snprintf(line3, sizeof line3, "You Needed %d.", toSave);
    Verdict verdict = ChooseVerdict(timeLeft, toSave - saved, saved, level);
    std::vector<TextLine> lines = {{0, 0, line1, 1},  {0, 15, title, 1},
                                   {0, 40, line2, 1}, {0, 55, line3, 1},
                                   {0, 80, verdict.first, 1}};
    if (verdict.second != nullptr) {
        lines.push_back({0, 95, verdict.second, 1});
    }
    lines.push_back({0, 180, "Click To Continue", 1});
    return Expected("wscreens.d3a", 1, lines);
}

// The first two lines of a preview (the rest depends on the level's
// statistics and is tested with the preview itself).
int PreviewHeadingDifferences(int category, int level, const std::string& title) {
    char heading[64];
    std::snprintf(heading, sizeof heading, "%s Level %d", CategoryName(category), level);
    Image want = Expected("wscreens.d3a", 1, {{0, 55, heading, 1}, {0, 70, title, 1}});
    return Differences(Screen(), want, 55, 84);
}

int MenuDifferences(int pointerX, int pointerY) {
    return Differences(Screen(), Expected("wpics.d3a", 1, {}), 0, 199, PointerBox(pointerX, pointerY));
}

// Menu (ready well before frame 150) -> HomeMade at 200 -> level choice
// (ready by 420) -> number n clicked at 450 -> preview (ready by 650) ->
// left click at 700 -> the level starts by 850.
std::string ChooseHomeMadeLevel(int n) {
    std::ostringstream s;
    s << "150 mouse " << homeMadeX << " " << homeMadeY << "\n"
      << "200 click " << homeMadeX << " " << homeMadeY << "\n"
      << "420 mouse " << GridX(0, n) << " " << GridY(0, n) << "\n"
      << "450 click " << GridX(0, n) << " " << GridY(0, n) << "\n"
      << "700 click 160 100\n";
    return s.str();
}

TEST_F(WholeGame, APassedLevelLeadsToTheNextOneAndEscapeLeavesPreviewAndMenu) {
    WriteLevel(QuickLevel("First Walk"), 1);
    WriteLevel(QuickLevel("Second Walk"), 2);
    // The level ends about 1560; its results are up by 1750; a click goes
    // on to the preview of level 2; Escape there goes back to the menu and
    // Escape on the menu quits.
    const std::string script = ChooseHomeMadeLevel(1) +
                               "1800 click 160 100\n"
                               "2100 key ESCAPE\n"
                               "2400 key ESCAPE\n";
    std::map<long, std::function<void()>> probes = {
        {199, [] { EXPECT_EQ(MenuDifferences(homeMadeX, homeMadeY), 0); }},
        {440,
         [] {
             // "1:First Walk" in the panel of the level choice.
             Image want = Expected(nullptr, 0, {{0, 165, "1:First Walk", 0}});
             EXPECT_EQ(Differences(Screen(), want, 165, 173, {0, 165, 319, 164}), 0);
         }},
        {650, [] { EXPECT_EQ(PreviewHeadingDifferences(0, 1, "First Walk"), 0); }},
        {1750,
         [] {
             EXPECT_EQ(flowState, 2);
             EXPECT_EQ(savedCount, 1);
             EXPECT_EQ(Differences(Screen(), ResultsPicture(0, 1, "First Walk", 1, 1, 1,
                                                            clockMinutes + clockSeconds)),
                       0);
         }},
        {2050,
         [] {
             EXPECT_EQ(currentLevel, 2);
             EXPECT_EQ(PreviewHeadingDifferences(0, 2, "Second Walk"), 0);
         }},
        {2350, [] { EXPECT_EQ(MenuDifferences(160, 100), 0); }},
    };
    ASSERT_EQ(Play(script, 5000, probes), sim::exitRan) << errors;
    // The player quit: the game ended by itself before the frame limit.
    EXPECT_LT(dump["frames"].Int(), 2600);
    EXPECT_EQ(dump["category"].Int(), 0);
    EXPECT_EQ(dump["level"].Int(), 2);
    EXPECT_EQ(quitFlag, 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "error.log"));
}

// Quick taps, press and release both before one read, take the player
// through the menu and the level choice to the preview and into the level,
// in both mouse modes.
TEST_F(WholeGame, QuickTapsWorkOnEveryScreen) {
    WriteLevel(QuickLevel("First Walk"), 1);
    std::string script = ChooseHomeMadeLevel(1);
    for (size_t at = script.find("click"); at != std::string::npos; at = script.find("click", at)) {
        script.replace(at, 5, "tap");
    }
    for (bool pointer : {true, false}) {
        SCOPED_TRACE(pointer ? "mouse mode 2" : "mouse mode 1");
        if (!pointer) {
            std::filesystem::remove(dir_ / "mouse.log");
        }
        std::map<long, std::function<void()>> probes = {
            {440,
             [] {
                 Image want = Expected(nullptr, 0, {{0, 165, "1:First Walk", 0}});
                 EXPECT_EQ(Differences(Screen(), want, 165, 173, {0, 165, 319, 164}), 0);
             }},
            {650, [] { EXPECT_EQ(PreviewHeadingDifferences(0, 1, "First Walk"), 0); }},
            {900, [] { EXPECT_EQ(flowState, 0); }},
        };
        ASSERT_EQ(Play(script, 901, probes), sim::exitRan) << errors;
    }
}

TEST_F(WholeGame, PassedLevelsLeadToTheNextUntilOneIsMissingThenTheMenuQuits) {
    // Levels that need nobody saved: ending them with Escape passes them.
    WriteLevel(QuickLevel("Free One", 0), 1);
    WriteLevel(QuickLevel("Free Two", 0), 2);
    const std::string script = ChooseHomeMadeLevel(1) +
                               "900 key ESCAPE\n"    // level 1 ends
                               "1100 click 160 100\n"  // results
                               "1300 click 160 100\n"  // preview of level 2
                               "1500 key ESCAPE\n"   // level 2 ends
                               "1700 click 160 100\n"  // results; level 3 is missing
                               "1900 key ESCAPE\n";  // the menu quits
    std::map<long, std::function<void()>> probes = {
        {1850, [] { EXPECT_EQ(MenuDifferences(160, 100), 0); }},
    };
    ASSERT_EQ(Play(script, 3000, probes), sim::exitRan) << errors;
    EXPECT_LT(dump["frames"].Int(), 2100);
    EXPECT_EQ(dump["level"].Int(), 3);
    std::vector<long long> effects = sim_test::Effects(dump);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), 12), 2);   // two levels started
    EXPECT_EQ(quitFlag, 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "error.log"));
}

TEST_F(WholeGame, AFailedLevelIsPlayedAgainThroughItsPreview) {
    WriteLevel(QuickLevel("Walk Again"), 1);
    // Escape at 900 ends the level with nobody saved; a key on the results
    // goes on to the same level's preview.
    const std::string script = ChooseHomeMadeLevel(1) + "900 key ESCAPE\n1150 key RETURN\n";
    std::map<long, std::function<void()>> probes = {
        {1100,
         [] {
             EXPECT_EQ(savedCount, 0);
             EXPECT_EQ(Differences(Screen(), ResultsPicture(0, 1, "Walk Again", 0, 1, 1,
                                                            clockMinutes + clockSeconds)),
                       0);
         }},
        {1400,
         [] {
             EXPECT_EQ(currentLevel, 1);
             EXPECT_EQ(PreviewHeadingDifferences(0, 1, "Walk Again"), 0);
         }},
    };
    ASSERT_EQ(Play(script, 1450, probes), sim::exitRan) << errors;
    EXPECT_EQ(dump["level"].Int(), 1);
}

TEST_F(WholeGame, AMissingBuiltInFileShowsEmptySlotsAndGoesBackToTheMenu) {
    std::filesystem::remove(dir_ / "Fun.bin");
    std::ostringstream s;
    s << "150 click " << funX << " " << funY << "\n"
      << "420 mouse " << GridX(1, 7) << " " << GridY(1, 7) << "\n"
      << "450 click " << GridX(1, 7) << " " << GridY(1, 7) << "\n"
      << "800 key ESCAPE\n";
    std::map<long, std::function<void()>> probes = {
        {440,
         [] {
             Image want = Expected(nullptr, 0, {{0, 165, "7:Empty Slot", 0}});
             EXPECT_EQ(Differences(Screen(), want, 165, 173), 0);
         }},
        // Chosen, the level does not load: a fresh menu.
        {750,
         [] {
             EXPECT_EQ(flowState, 1);
             EXPECT_EQ(MenuDifferences(GridX(1, 7), GridY(1, 7)), 0);
         }},
    };
    ASSERT_EQ(Play(s.str(), 3000, probes), sim::exitRan) << errors;
    EXPECT_LT(dump["frames"].Int(), 1000);
    EXPECT_EQ(dump["category"].Int(), 1);
    EXPECT_EQ(dump["level"].Int(), 7);
}

// A rated set of thirty quick levels with the title given.
void WriteRatedSet(const std::filesystem::path& file, int category, const std::string& title) {
    std::vector<content::Bytes> records;
    for (int level = 1; level <= 30; ++level) {
        records.push_back(content::EncodeLevelRecord(
            content::ParseLevelSource(QuickLevel(title), "quick.lvl"), category, level));
    }
    content::WriteBinaryFile(file.string(), content::PackRatedSet(category, records));
}

TEST_F(WholeGame, PassingLevel30OfTaxingGoesOnToLevel1OfMayhem) {
    WriteRatedSet(dir_ / "Taxing.bin", CATEGORY_TAXING, "Taxing Walk");
    WriteRatedSet(dir_ / "Mayhem.bin", CATEGORY_MAYHEM, "Mayhem Walk");
    std::ostringstream s;
    s << "150 click " << taxingX << " " << taxingY << "\n"
      << "420 click " << GridX(3, 30) << " " << GridY(3, 30) << "\n"
      << "700 click 160 100\n"
      << "1800 click 160 100\n";  // results
    std::map<long, std::function<void()>> probes = {
        {2050,
         [] {
             EXPECT_EQ(currentCategory, CATEGORY_MAYHEM);
             EXPECT_EQ(currentLevel, 1);
             EXPECT_EQ(PreviewHeadingDifferences(CATEGORY_MAYHEM, 1, "Mayhem Walk"), 0);
         }},
    };
    ASSERT_EQ(Play(s.str(), 2100, probes), sim::exitRan) << errors;
}

TEST_F(WholeGame, PassingTheLastMayhemLevelShowsTheEndScreenThenTheMenu) {
    WriteRatedSet(dir_ / "Mayhem.bin", CATEGORY_MAYHEM, "Last Walk");
    std::ostringstream s;
    s << "150 click " << mayhemX << " " << mayhemY << "\n"
      << "420 mouse " << GridX(4, 30) << " " << GridY(4, 30) << "\n"
      << "450 click " << GridX(4, 30) << " " << GridY(4, 30) << "\n"
      << "700 click 160 100\n"
      << "1800 click 160 100\n"   // results
      << "2100 click 160 100\n"   // end screen
      << "2400 key ESCAPE\n";     // menu
    std::map<long, std::function<void()>> probes = {
        {1750, [] { EXPECT_EQ(savedCount, 1); }},
        {2050,
         [] {
             EXPECT_EQ(Differences(Screen(), Expected("wscreens.d3a", 2, {})), 0);
             // Its music is track 17, playing.
             const MusicSlot slot = MusicTrackSlot(17);
             EXPECT_EQ(sim_test::ReadText("temp.mid"),
                       sim_test::ReadText("Music.bin").substr(slot.offset, slot.length));
             EXPECT_EQ(musicState, 2);
         }},
        {2350, [] { EXPECT_EQ(MenuDifferences(160, 100), 0); }},
    };
    ASSERT_EQ(Play(s.str(), 5000, probes), sim::exitRan) << errors;
    EXPECT_LT(dump["frames"].Int(), 2600);
    // Back on the menu the category and level stay where they were.
    EXPECT_EQ(dump["category"].Int(), 4);
    EXPECT_EQ(dump["level"].Int(), 30);
}

// ---- the shipped rated sets -------------------------------------------------------------

// A level's solution (a script of play frames) moved to start at `first`,
// the shown frame of its first frame of play.
std::string ShiftedScript(const std::string& script, long first) {
    std::istringstream in(script);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        long frame = 0;
        std::string rest;
        if (line.empty() || line[0] == '#' || !(words >> frame)) {
            continue;
        }
        std::getline(words, rest);
        out << first + frame << rest << "\n";
    }
    return out.str();
}

std::filesystem::path RatedSource(const char* set, int level, const char* extension) {
    const std::filesystem::path dir = std::filesystem::path(TRUDGEL_SOURCE_DIR) / "content" / "levels" / set;
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d_", level);
    if (!std::filesystem::is_directory(dir)) {
        return {};
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && entry.path().extension() == extension) {
            return entry.path();
        }
    }
    return {};
}

// From the menu into a shipped rated level, played by its solution, through
// its results to what comes next; `after` checks the screen that follows
// (at 500 frames after the results were clicked away).
void PlaysThroughToTheNext(WholeGame& game, int category, const char* set, int menuX, int menuY,
                           int level, const std::function<void()>& after) {
    const std::string solution = sim_test::ReadText(RatedSource(set, level, ".solution"));
    std::ostringstream menu;
    menu << "150 mouse " << menuX << " " << menuY << "\n"
         << "200 click " << menuX << " " << menuY << "\n"
         << "420 mouse " << GridX(category, level) << " " << GridY(category, level) << "\n"
         << "450 click " << GridX(category, level) << " " << GridY(category, level) << "\n"
         << "700 click 160 100\n";
    // Where play starts and where the level is over, found by running the
    // same input first (the runs are deterministic).
    long first = -1, over = -1;
    game.watch = [&](long frame) {
        if (first < 0 && flowState == 0) {
            first = frame;
        } else if (first >= 0 && over < 0 && flowState != 0) {
            over = frame;
        }
    };
    ASSERT_EQ(game.Play(menu.str(), 1200), sim::exitRan) << game.errors;
    ASSERT_GT(first, 0) << "the level never started";
    const std::string played = menu.str() + ShiftedScript(solution, first);
    const long start = first;
    first = over = -1;
    ASSERT_EQ(game.Play(played, start + 60000), sim::exitRan) << game.errors;
    ASSERT_EQ(first, start);
    ASSERT_GT(over, first) << "the level did not end";
    game.watch = nullptr;

    std::ostringstream rest;
    rest << over + 300 << " click 160 100\n"      // the results
         << over + 650 << " key ESCAPE\n"         // back to the menu
         << over + 900 << " key ESCAPE\n";        // and out
    std::map<long, std::function<void()>> probes = {
        {over + 250, [] { EXPECT_GE(savedCount, numberToSave); }},
        {over + 600, after},
    };
    ASSERT_EQ(game.Play(played + rest.str(), over + 2000, probes), sim::exitRan) << game.errors;
    EXPECT_EQ(quitFlag, 1);
}

TEST_F(WholeGame, PassingTheShippedFunLevel30LeadsToTrickyLevel1) {
    if (!std::filesystem::exists(dir_ / "Fun.bin") || !std::filesystem::exists(dir_ / "Tricky.bin")) {
        GTEST_SKIP() << "the Fun and Tricky sets are not both built";
    }
    const std::string title =
        content::ReadLevelSource(RatedSource("tricky", 1, ".lvl").string()).title;
    PlaysThroughToTheNext(*this, CATEGORY_FUN, "fun", funX, funY, 30, [&] {
        EXPECT_EQ(currentCategory, CATEGORY_TRICKY);
        EXPECT_EQ(currentLevel, 1);
        EXPECT_EQ(PreviewHeadingDifferences(CATEGORY_TRICKY, 1, title), 0);
    });
}

TEST_F(WholeGame, PassingTheShippedTrickyAndTaxingLevel30LeadsToTheNextSet) {
    struct Step {
        int category;
        const char* set;
        int menuX, menuY;
        const char* next;
        const char* nextFile;
    };
    const Step steps[] = {
        {CATEGORY_TRICKY, "tricky", 230, 70, "taxing", "Taxing.bin"},
        {CATEGORY_TAXING, "taxing", taxingX, taxingY, "mayhem", "Mayhem.bin"},
    };
    int played = 0;
    for (const Step& step : steps) {
        if (!std::filesystem::exists(dir_ / step.nextFile) ||
            RatedSource(step.set, 30, ".solution").empty()) {
            continue;
        }
        SCOPED_TRACE(step.set);
        const std::string title = content::ReadLevelSource(RatedSource(step.next, 1, ".lvl").string()).title;
        const int next = step.category + 1;
        PlaysThroughToTheNext(*this, step.category, step.set, step.menuX, step.menuY, 30, [&] {
            EXPECT_EQ(currentCategory, next);
            EXPECT_EQ(currentLevel, 1);
            EXPECT_EQ(PreviewHeadingDifferences(next, 1, title), 0);
        });
        ++played;
    }
    if (played == 0) {
        GTEST_SKIP() << "the Taxing and Mayhem sets are not built yet";
    }
}

TEST_F(WholeGame, PassingTheShippedMayhemLevel30ShowsTheEndScreenThenTheMenu) {
    if (!std::filesystem::exists(dir_ / "Mayhem.bin")) {
        GTEST_SKIP() << "the Mayhem set is not built yet";
    }
    PlaysThroughToTheNext(*this, CATEGORY_MAYHEM, "mayhem", mayhemX, mayhemY, 30, [] {
        EXPECT_EQ(Differences(Screen(), Expected("wscreens.d3a", 2, {})), 0);
        const MusicSlot slot = MusicTrackSlot(17);
        EXPECT_EQ(sim_test::ReadText("temp.mid"),
                  sim_test::ReadText("Music.bin").substr(slot.offset, slot.length));
        EXPECT_EQ(musicState, 2);
    });
}

}  // namespace
