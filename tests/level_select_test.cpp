// The level selection screens: the category menu's targets, the level
// grid, scripted runs of the menu and the level choice on the real data,
// and the slot info read from the level files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "levels/category_menu.h"
#include "levels/level_choice.h"
#include "levels/level_file.h"
#include "levels/level_state.h"
#include "levels/slot_info.h"
#include "platform/headless/music_headless.h"
#include "presentation/music.h"
#include "presentation/text.h"
#include "shell_support.h"

using namespace shell_test;
namespace hl = plat::headless;

namespace {

// ---- pointer tables -----------------------------------------------------------------

TEST(CategoryTargets, RectanglesHitTheirTargetsAndTheGapsHitNothing) {
    struct Case {
        int x, y, target;
    };
    // The six rectangles are 150 x 50 pixels with one-pixel gaps at column 159 and rows 96 and
    // 147. The first one covers 9 to 158 by 46 to 95, both ends included, so testing opposite
    // corners and the gaps pins every edge.
    const Case cases[] = {
        // corners of each rectangle
        {9, 46, 1}, {158, 95, 1}, {160, 46, 2}, {309, 95, 2},
        {9, 97, 3}, {158, 146, 3}, {160, 97, 4}, {309, 146, 4},
        {9, 148, 0}, {158, 197, 0}, {160, 148, menuQuitTarget}, {309, 197, menuQuitTarget},
        // the gaps between them
        {159, 60, -1}, {159, 120, -1}, {159, 170, -1},
        {50, 96, -1}, {200, 96, -1}, {50, 147, -1}, {200, 147, -1},
        // the margins
        {8, 60, -1}, {310, 60, -1}, {100, 45, -1}, {100, 198, -1}, {250, 199, -1},
        {0, 0, -1}, {319, 199, -1}, {100, 20, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CategoryTargetAt(c.x, c.y), c.target) << c.x << "," << c.y;
    }
}

TEST(LevelGrid, NumberUnderThePointerForBothGridSizes) {
    struct Case {
        int category, x, y, number;
    };
    // Cells are 24 x 15 pixels and start at row 30; 0 means no level. For category 4 at (130, 50)
    // the column is 130 / 24 = 5 and the row 20 / 15 = 1, giving 1 * 10 + 5 + 1 = 16. Positions
    // just outside, such as x = -1 or y = 29, need a range check, because integer division would
    // round them into the first column or row.
    const Case cases[] = {
        // the 10 x 3 grid of the built-in sets
        {1, 0, 30, 1}, {1, 23, 44, 1}, {1, 24, 30, 2}, {1, 239, 30, 10},
        {1, 0, 45, 11}, {1, 0, 74, 21}, {1, 239, 74, 30}, {4, 130, 50, 16},
        {1, 240, 30, 0}, {1, 0, 75, 0}, {1, 0, 29, 0}, {2, 260, 100, 0}, {3, -1, 40, 0},
        // the 12 x 8 home-made grid
        {0, 0, 30, 1}, {0, 287, 30, 12}, {0, 0, 149, 85}, {0, 287, 149, 96},
        {0, 150, 35, 7}, {0, 240, 30, 11}, {0, 0, 75, 37},
        {0, 288, 30, 0}, {0, 0, 150, 0}, {0, 100, 29, 0}, {0, 300, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelNumberAt(c.category, c.x, c.y), c.number)
            << "category " << c.category << " at " << c.x << "," << c.y;
    }
}

// ---- the screens on the real data --------------------------------------------------------

// A scripted step: once `after` shown frames have passed since the previous
// step, `act` runs (inside the input hook, before a read).
struct Step {
    long after;
    std::function<void()> act;
};

// Thrown from inside the input hook, which is the way out of a screen that keeps waiting for
// input.
struct ScriptTimeout {};

// Compared with the total of shown frames, not with the wait of a single step.
constexpr long scriptFrameLimit = 100000;

// The input hook keeps a pointer to this while a screen runs, so it must live until the hook is
// taken out. The first step's wait counts from frame 0.
struct Script {
    std::vector<Step> steps;
    size_t next = 0;
    long lastFrame = 0;
    bool finished() const { return next == steps.size(); }
};

void RunScript(void* context) {
    auto* script = static_cast<Script*>(context);
    if (shownFrames > scriptFrameLimit) {
        // Takes the hook out before throwing, so that an input read on the way out cannot throw
        // again.
        hl::SetInputHook(nullptr, nullptr);
        throw ScriptTimeout{};
    }
    // Several steps may run in one call if their waits allow it. A wait of 1 or more always lets
    // at least one further frame pass, because lastFrame is set to the current frame just before
    // the step runs.
    while (script->next < script->steps.size() &&
           shownFrames - script->lastFrame >= script->steps[script->next].after) {
        script->lastFrame = shownFrames;
        // Advance first: a step may end the program by a fatal error.
        script->steps[script->next++].act();
    }
}

// A level file's bytes, its title and the offset of its map picture.
std::string TitleOf(const std::string& record) {
    // Going through c_str ends the title at its zero byte. Copying the record itself would take
    // the binary rest along.
    return std::string(record.c_str() + 11);  // stored with a zero end byte
}

size_t MapOffsetOf(const std::string& record) {
    // The cast keeps a length byte above 127 from turning negative where char is signed.
    const int length = static_cast<uint8_t>(record.at(10));
    // The title starts at byte 11 and is followed by its zero byte, 14 bytes of statistics, the
    // three-byte mark <2> and two more bytes. A title of 8 characters puts the map at 11 + 9 + 14
    // + 3 + 2 = 39.
    return 11 + (length + 1) + 14 + 3 + 2;
}

// The pixels of rows top..bottom of a surface.
std::vector<uint8_t> Rows(plat::Surface* surface, int top, int bottom) {
    const hl::Frame frame = hl::CaptureSurface(surface);
    // Bottom is included, so rows 0 to 19 give 20 rows.
    return std::vector<uint8_t>(frame.pixels.begin() + top * frame.width,
                                frame.pixels.begin() + (bottom + 1) * frame.width);
}

// What a line of text at (0, 5) on a cleared panel looks like: rows 0..19.
std::vector<uint8_t> PanelLine(const std::string& line) {
    // This overwrites the panel, so a test must build its expected line before the screen draws,
    // or draw the slot info again afterwards.
    ClearSurface(5);
    text.DrawString(0, 5, panelSurface, line.c_str(), 0);
    return Rows(panelSurface, 0, 19);
}

// Map pixels of the panel that differ from the record's stored map (four
// planes of 24 x 20 bytes).
int MapMismatches(const std::string& record) {
    const hl::Frame panel = hl::CaptureSurface(panelSurface);
    const size_t map = MapOffsetOf(record);
    int mismatches = 0;
    for (int plane = 0; plane < 4; ++plane) {
        for (int row = 0; row < 20; ++row) {
            for (int i = 0; i < 24; ++i) {
                // Each plane holds 480 bytes and supplies every fourth column. Plane 2, row 1,
                // byte 3 is offset 960 + 24 + 3 = 987 and belongs at x = 4 * 3 + 2 = 14, y = 20 +
                // 1 = 21.
                const uint8_t stored = record.at(map + plane * 480 + row * 24 + i);
                mismatches += panel.pixels[(20 + row) * 320 + 4 * i + plane] != stored;
            }
        }
    }
    return mismatches;
}

bool MapAreaEmpty() {
    const hl::Frame frame = hl::CaptureSurface(panelSurface);
    for (int y = 20; y < 40; ++y) {
        for (int x = 0; x < 96; ++x) {
            // A cleared panel reads 6. The map takes up columns 0 to 95 and rows 20 to 39.
            if (frame.pixels[y * frame.width + x] != 6) {
                return false;
            }
        }
    }
    return true;
}

bool PanelEmpty(plat::Surface* surface) {
    for (uint8_t p : hl::CaptureSurface(surface).pixels) {
        if (p != 6) {
            return false;
        }
    }
    return true;
}

class LevelSelectTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Copies the game data into the working directory for every test, overwriting what is
        // there, because tests change and delete these files.
        for (const auto& entry : std::filesystem::directory_iterator(TRUDGEL_DATA_DIR)) {
            std::filesystem::copy_file(entry.path(), entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        WriteFile("mouse.log", "");  // the pointer comes from window messages
        ResetLevelState();
        ResetMusicState();
        hl::ResetMusic();
        // Start-up comes after the files and the resets are in place. Without a working program, a
        // 320-pixel display and mouse mode 2 the scripts would mean nothing, so the test stops
        // here.
        ASSERT_EQ(StartUp(), 1);
        ASSERT_EQ(hl::DisplayWidth(), 320);
        ASSERT_EQ(cursor.mouseMode, 2);
    }

    void TearDown() override {
        // The hook points at a Script on the test's stack and must be gone before anything else
        // runs.
        hl::SetInputHook(nullptr, nullptr);
        ResetLevelState();
        ShutDown();
        ResetMusicState();
        hl::ResetMusic();
        ShellTest::TearDown();
    }

    // Runs a screen under the script; fails when the script does not end
    // or the screen does not return.
    template <typename Screen>
    int Run(Script& script, Screen screen) {
        hl::SetInputHook(RunScript, &script);
        // The menu returns 0, 1 or 2 in these tests, so -1 is left over only when the screen never
        // returned.
        int result = -1;
        try {
            result = screen();
        } catch (const ScriptTimeout&) {
            ADD_FAILURE() << "the screen did not return; script at step " << script.next;
        }
        // Also reached after a timeout, so the hook does not outlast the caller's script.
        hl::SetInputHook(nullptr, nullptr);
        return result;
    }

    // The fatal message a screen ends with ("" when it returns).
    template <typename Screen>
    std::string FatalOf(Script& script, Screen screen) {
        hl::SetInputHook(RunScript, &script);
        std::string message;
        try {
            screen();
        } catch (const ProgramEnd&) {
            // The message is read from error.log after the program end has been caught, so it is
            // the text the user would find.
            message = ReadFile("error.log");
        } catch (const ScriptTimeout&) {
            ADD_FAILURE() << "the screen neither ended nor returned";
        }
        hl::SetInputHook(nullptr, nullptr);
        return message;
    }

    static Step Move(long after, int x, int y) {
        // The values are captured by copy, as the step runs long after this call has returned.
        return {after, [x, y] { hl::PointerMove(x, y); }};
    }
    static Step Left(long after, bool down) {
        return {after, [down] { hl::PointerButton(0, down); }};
    }
    static Step Key(long after, int dik, bool down) {
        return {after, [dik, down] { hl::SetKey(dik, down); }};
    }
    static Step Check(long after, std::function<void()> check) { return {after, check}; }

    // Clicks the HomeMade target and lets go; the level choice is up 200
    // frames later.
    static void ClickHomeMade(Script& script) {
        // The point (80, 170) lies in the bottom left rectangle, 9 to 158 by 148 to 197, which is
        // target 0.
        script.steps.push_back(Move(10, 80, 170));
        script.steps.push_back(Left(10, true));
        script.steps.push_back(Left(10, false));
    }
};

// Centre of a number's cell in the home-made grid.
int CellX(int n) { return (n - 1) % 12 * 24 + 12; }
// Number 14 is the second cell of the second row: x = 1 * 24 + 12 = 36 and y = 30 + 15 + 7 = 52.
// Its cell covers columns 24 to 47 and rows 45 to 59.
int CellY(int n) { return 30 + (n - 1) / 12 * 15 + 7; }

// Whole command lists are compared, so a second start of the music or a missing stop would fail as
// well.
const std::vector<std::string> menuMusic = {"open temp.mid type sequencer alias MUSIC",
                                            "play MUSIC from 0"};
const std::vector<std::string> menuMusicStopped = {
    "open temp.mid type sequencer alias MUSIC", "play MUSIC from 0", "stop MUSIC wait",
    "close MUSIC wait"};

TEST_F(LevelSelectTest, ChoosingAHomeMadeLevelFromTheMenu) {
    const std::string record = ReadFile("HomeMade.3");
    Script script;
    ClickHomeMade(script);
    // Reached while the level choice is up: the click has set the home-made category and the level
    // has gone to 1 before anything is picked.
    script.steps.push_back(Check(200, [] {
        EXPECT_EQ(currentCategory, 0);
        EXPECT_EQ(currentLevel, 1);
    }));
    script.steps.push_back(Move(1, CellX(3), CellY(3)));
    script.steps.push_back(Check(10, [&] {
        EXPECT_EQ(Rows(panelSurface, 0, 19), PanelLine("3:" + TitleOf(record)));
        // PanelLine has just replaced the panel's contents. Drawing the slot again gives the
        // screen back the panel it had.
        ShowSlotInfo(3);  // the drawing above used the panel
    }));
    script.steps.push_back(Left(10, true));
    script.steps.push_back(Left(10, false));

    // Drops what was recorded up to here, so the list compared below belongs to the menu alone.
    hl::ClearMusicCommands();
    // The result 0 reports a chosen level, passed up from the level choice through the menu.
    EXPECT_EQ(Run(script, CategoryMenu), 0);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(currentCategory, 0);
    EXPECT_EQ(currentLevel, 3);
    EXPECT_EQ(hl::MusicCommands(), menuMusicStopped);
    EXPECT_EQ(musicState, 0);
    for (plat::Surface* s : {terrainSurface, fieldSurface}) {
        const auto pixels = hl::CaptureSurface(s).pixels;
        // Both play surfaces come back cleared: every one of their 960 * 160 pixels reads 6.
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 6), 960 * 160);
    }
}

// The script has no release step, so a menu that waited for the button to come up would run into
// the frame limit.
TEST_F(LevelSelectTest, TheQuitTargetReturnsAtOnceWithTheButtonStillDown) {
    Script script;
    script.steps.push_back(Move(100, 230, 170));
    script.steps.push_back(Left(10, true));
    hl::ClearMusicCommands();
    EXPECT_EQ(Run(script, CategoryMenu), 1);
    EXPECT_EQ(cursor.leftButton, 1);
    // The music is left playing for the caller.
    EXPECT_EQ(hl::MusicCommands(), menuMusic);
    EXPECT_EQ(workingPalette[6].green, 0);  // faded out
}

TEST_F(LevelSelectTest, EscapeQuitsOnlyOnceEveryKeyIsLetGo) {
    Script script;
    long releasedAt = 0;
    script.steps.push_back(Key(100, plat::DIK_ESCAPE, true));
    // A second key goes down while Escape is held. Letting go of Escape alone must then not be
    // enough to leave.
    script.steps.push_back(Key(20, plat::DIK_A, true));
    script.steps.push_back(Key(20, plat::DIK_ESCAPE, false));
    // Fifty frames later the palette entry still has its full green of 44, so the fade has not
    // begun. Both keys are then up, and the frame number is kept for the check below.
    script.steps.push_back(Check(50, [&] {
        // Still waiting, not yet fading.
        EXPECT_EQ(workingPalette[6].green, 44);
        hl::ReleaseAllKeys();
        releasedAt = shownFrames;
    }));
    EXPECT_EQ(Run(script, CategoryMenu), 1);
    EXPECT_TRUE(script.finished());
    // More frames were shown after the release, and they include the fade, which ends with the
    // entry at 0.
    EXPECT_GT(shownFrames, releasedAt);
    EXPECT_EQ(workingPalette[6].green, 0);
}

TEST_F(LevelSelectTest, AClickOutsideTheGridGoesBackToAFreshMenu) {
    Script script;
    ClickHomeMade(script);
    // Column 300 is to the right of the home-made grid, whose last column is 287. The menu answers
    // with 2, which is neither a chosen level nor quitting.
    script.steps.push_back(Move(200, 300, 100));
    script.steps.push_back(Left(10, true));
    script.steps.push_back(Left(10, false));
    hl::ClearMusicCommands();
    EXPECT_EQ(Run(script, CategoryMenu), 2);
    EXPECT_EQ(hl::MusicCommands(), menuMusicStopped);

    // The menu again: its music starts from the beginning.
    Script quit;
    quit.steps.push_back(Move(100, 230, 170));
    quit.steps.push_back(Left(10, true));
    quit.steps.push_back(Left(10, false));
    hl::ClearMusicCommands();
    // The menu leaves on the press, so the release step may never run, and the test does not ask
    // whether the script finished.
    EXPECT_EQ(Run(quit, CategoryMenu), 1);
    EXPECT_EQ(hl::MusicCommands(), menuMusic);
}

TEST_F(LevelSelectTest, AMissingMenuPictureIsFatal) {
    std::filesystem::remove("wpics.d3a");
    // With no steps the hook does nothing but watch the frame limit.
    Script none;
    EXPECT_EQ(FatalOf(none, CategoryMenu), "Missing File: WPICS.D3A");
}

// The panel follows the pointer: one read per cell, cleared off the grid,
// read again on coming back; keys do nothing on this screen.
TEST_F(LevelSelectTest, TheSlotInfoFollowsThePointerAcrossTheGrid) {
    // LevelChoice is run directly here, without the menu that would set the category.
    currentCategory = 0;
    const std::string record = ReadFile("HomeMade.2");
    // Both lines are built before the run, while HomeMade.2 still exists and before the screen
    // uses the panel.
    const std::vector<uint8_t> titleLine = PanelLine("2:" + TitleOf(record));
    const std::vector<uint8_t> emptyLine = PanelLine("2:Empty Slot");
    ClearSurface(5);

    Script script;
    script.steps.push_back(Move(100, CellX(2), CellY(2)));
    script.steps.push_back(Check(10, [&] {
        EXPECT_EQ(Rows(panelSurface, 0, 19), titleLine);
        EXPECT_FALSE(MapAreaEmpty());
        // With the file gone, any further read of this slot would show it as empty. The title
        // staying on the panel in the next check therefore proves that the slot was not read
        // again.
        std::filesystem::remove("HomeMade.2");
    }));
    // This is (25, 44), still within cell 2, which covers columns 24 to 47 and rows 30 to 44.
    script.steps.push_back(Move(1, CellX(2) - 11, CellY(2) + 7));  // same cell
    script.steps.push_back(Key(1, plat::DIK_ESCAPE, true));
    script.steps.push_back(Check(10, [&] {
        EXPECT_EQ(Rows(panelSurface, 0, 19), titleLine);
        EXPECT_FALSE(MapAreaEmpty());
    }));
    script.steps.push_back(Key(1, plat::DIK_ESCAPE, false));
    script.steps.push_back(Move(1, 300, 100));
    script.steps.push_back(Check(10, [] {
        EXPECT_TRUE(PanelEmpty(panelSurface));
        EXPECT_TRUE(PanelEmpty(panelDisplaySurface));
    }));
    // Coming back from outside the grid counts as a new cell, so the slot is read again and the
    // missing file is noticed.
    script.steps.push_back(Move(1, CellX(2), CellY(2)));
    script.steps.push_back(Check(10, [&] {
        EXPECT_EQ(Rows(panelSurface, 0, 19), emptyLine);
        EXPECT_TRUE(MapAreaEmpty());
    }));
    // The grid ends at row 149. A click below it leaves the screen with 0 and must not alter the
    // current level.
    script.steps.push_back(Move(1, 10, 160));  // just below the grid
    script.steps.push_back(Left(10, true));
    script.steps.push_back(Left(10, false));
    currentLevel = 1;
    EXPECT_EQ(Run(script, LevelChoice), 0);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(currentLevel, 1);
}

TEST_F(LevelSelectTest, AWrongLevelByteIsFatalAsSoonAsThePointerRestsOnIt) {
    std::string record = ReadFile("HomeMade.7");
    // Byte 8 holds the level number, so a 3 in the file for level 7 contradicts its name.
    record[8] = 3;
    WriteFile("HomeMade.7", record);
    currentCategory = 0;
    Script script;
    script.steps.push_back(Move(100, CellX(6), CellY(6)));
    // An intact slot comes first, which shows that the screen runs normally until the pointer
    // reaches cell 7.
    script.steps.push_back(Check(10, [] { EXPECT_FALSE(MapAreaEmpty()); }));
    script.steps.push_back(Move(1, CellX(7), CellY(7)));
    // This step must never run. The screen has to end within the ten frames before it, which
    // leaves next at 3.
    script.steps.push_back(Check(10, [] { ADD_FAILURE() << "still running on 07"; }));
    EXPECT_EQ(FatalOf(script, LevelChoice), "7:Invalid Level File");
    EXPECT_EQ(script.next, 3u);
}

// ---- slot info read straight ----------------------------------------------------------------

TEST_F(LevelSelectTest, SlotInfoShowsNumberTitleAndMap) {
    currentCategory = 0;
    const std::string record = ReadFile("HomeMade.4");
    const std::vector<uint8_t> line = PanelLine("4:" + TitleOf(record));
    // Covers the panel with a foreign colour. Anything ShowSlotInfo does not clear or draw would
    // remain as 99 and fail the comparisons.
    FillArea(panelSurface, 0, 0, 319, 39, 99);  // cleared first
    ShowSlotInfo(4);

    EXPECT_EQ(Rows(panelSurface, 0, 19), line);
    EXPECT_EQ(MapMismatches(record), 0);
    const hl::Frame panel = hl::CaptureSurface(panelSurface);
    for (int y = 20; y < 40; ++y) {  // right of the map stays clear
        // Column 96 is the first one to the right of the map and 319 the last of the panel.
        EXPECT_EQ(panel.pixels[y * 320 + 96], 6);
        EXPECT_EQ(panel.pixels[y * 320 + 319], 6);
    }
    // The display copy has to match the panel exactly, so it must be brought up to date after the
    // last drawing.
    EXPECT_EQ(hl::CaptureSurface(panelDisplaySurface).pixels, panel.pixels);
}

TEST_F(LevelSelectTest, AnEmptySlotShowsItsNumberOnly) {
    std::filesystem::remove("HomeMade.5");
    currentCategory = 0;
    const std::vector<uint8_t> line = PanelLine("5:Empty Slot");
    ShowSlotInfo(5);
    EXPECT_EQ(Rows(panelSurface, 0, 19), line);
    EXPECT_TRUE(MapAreaEmpty());
    EXPECT_EQ(hl::CaptureSurface(panelDisplaySurface).pixels,
              hl::CaptureSurface(panelSurface).pixels);

    // A built-in set without its file: every number is an empty slot.
    std::filesystem::remove("Tricky.bin");
    // Category 2 reads from Tricky.bin, the one file that holds the whole set.
    currentCategory = 2;
    const std::vector<uint8_t> builtIn = PanelLine("17:Empty Slot");
    ShowSlotInfo(17);
    EXPECT_EQ(Rows(panelSurface, 0, 19), builtIn);
}

TEST_F(LevelSelectTest, BrokenRecordsAreFatal) {
    const std::string homeMade = ReadFile("HomeMade.6");
    // Index of the first byte after the title and its zero byte, which is where the statistics
    // begin.
    const size_t titleEnd = 11 + static_cast<uint8_t>(homeMade[10]) + 1;
    struct Case {
        const char* name;
        int category, n;
        std::function<void()> setUp;
        std::string message;
    };
    // Each case damages a copy of a good record in one place, so the message can be traced to that
    // check. The cut record keeps 100 of the 1920 map bytes. Level 2 of Fun.bin starts at offset
    // 42612, so a file of exactly that length ends where the record should begin.
    const Case cases[] = {
        {"no <2> after the statistics", 0, 6,
         [&] {
             std::string r = homeMade;
             // Fourteen bytes of statistics and the opening bracket come first, so this changes
             // the digit inside <2>.
             r[titleEnd + 14 + 1] = '3';
             WriteFile("HomeMade.6", r);
         },
         "ERROR: Invalid File (map section)"},
        {"wrong version", 0, 6,
         [&] {
             std::string r = homeMade;
             r[3] = 2;
             WriteFile("HomeMade.6", r);
         },
         "6:Invalid Level File"},
        {"title length 0", 0, 6,
         [&] {
             std::string r = homeMade;
             r[10] = 0;
             WriteFile("HomeMade.6", r);
         },
         "6:Invalid Level File"},
        {"wrong category byte", 0, 6,
         [&] {
             // Byte 7 holds the category, which is 0 for home-made levels.
             std::string r = homeMade;
             r[7] = 1;
             WriteFile("HomeMade.6", r);
         },
         "6:Invalid Level File"},
        {"record cut inside the map", 0, 6,
         [&] { WriteFile("HomeMade.6", homeMade.substr(0, titleEnd + 14 + 5 + 100)); },
         "ERROR: Invalid File (map section)"},
        {"built-in file ending before the record", 1, 2,
         [&] { WriteFile("Fun.bin", std::string(1000, 'x')); }, "Corrupted Level File!"},
        {"built-in file ending at the record", 1, 2,
         [&] { WriteFile("Fun.bin", std::string(42612, 'x')); }, "Corrupted Level File!"},
        {"built-in record with the wrong level byte", 3, 1,
         [&] {
             std::string r = homeMade;
             // The category byte is made to fit Taxing.bin, so the level byte, 6 where level 1 is
             // asked for, is the one thing wrong.
             r[7] = 3;
             r[8] = 6;
             WriteFile("Taxing.bin", r);
         },
         "1:Invalid Level File"},
        {"panel that cannot be locked", 0, 6,
         [] { hl::InjectFault("SurfaceLock", 1, plat::DDERR_GENERIC); }, "Unable to Get DC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fatal error leaves the program ended and the case before it has changed the data
        // files, so each case gets a full restart. The damage comes after SetUp, which would
        // otherwise copy the good file back over it.
        TearDown();
        SetUp();
        c.setUp();
        currentCategory = static_cast<int8_t>(c.category);
        Script none;
        EXPECT_EQ(FatalOf(none, [&] {
                      ShowSlotInfo(c.n);
                      return 0;
                  }),
                  c.message);
    }
}

TEST_F(LevelSelectTest, ABuiltInRecordAtItsOffsetShowsItsTitle) {
    // A rated set whose level 2 lies at its table offset.
    std::string r = ReadFile("HomeMade.6");
    // Bytes 7 and 8 name the category and level. A home-made record passes as level 2 of the first
    // built-in set once they agree with the slot asked for.
    r[7] = 1;
    r[8] = 2;
    // The filler is as long as the offset of level 2, so the record starts just where it is looked
    // for.
    WriteFile("Fun.bin", std::string(42612, 'x') + r);
    currentCategory = 1;
    const std::vector<uint8_t> line = PanelLine("2:" + TitleOf(r));
    ShowSlotInfo(2);
    EXPECT_EQ(Rows(panelSurface, 0, 19), line);
    EXPECT_FALSE(MapAreaEmpty());
}

// Every level of the shipped rated sets shows its number, title and map in
// the level choice's panel.
TEST_F(LevelSelectTest, EveryShippedRatedLevelShowsItsTitleAndMap) {
    const char* const files[] = {"Fun.bin", "Tricky.bin", "Taxing.bin", "Mayhem.bin"};
    int shown = 0;
    for (int category = 1; category <= 4; ++category) {
        // A set that has not been built is passed over and does not count as a failure.
        if (!FileExists(files[category - 1])) {
            continue;
        }
        const std::string file = ReadFile(files[category - 1]);
        currentCategory = static_cast<int8_t>(category);
        for (int level = 1; level <= 30; ++level) {
            SCOPED_TRACE(std::string(files[category - 1]) + " level " + std::to_string(level));
            // An offset beyond the end of the file makes substr throw, which fails the test
            // instead of comparing nonsense.
            const std::string record = file.substr(static_cast<size_t>(LevelOffset(category, level)));
            // Guards the byte reads that follow against a record that is nearly empty.
            ASSERT_GT(record.size(), 40u);
            EXPECT_EQ(record[8], level);
            // Built before ShowSlotInfo, because both draw on the same panel.
            const std::vector<uint8_t> line = PanelLine(std::to_string(level) + ":" + TitleOf(record));
            ShowSlotInfo(level);
            EXPECT_EQ(Rows(panelSurface, 0, 19), line);
            EXPECT_EQ(MapMismatches(record), 0);
            EXPECT_FALSE(MapAreaEmpty());
            ++shown;
        }
    }
    // Without this the test would pass although no level had been looked at.
    if (shown == 0) {
        GTEST_SKIP() << "no rated set is built yet";
    }
}

}  // namespace
