// Start-up order, its failure messages, the end of the program and the
// shutdown.

#include <gtest/gtest.h>

#include <cstring>

#include "shell_support.h"

using namespace shell_test;
namespace hl = plat::headless;

namespace {

// Runs the program whole through GameMain(), or only its start through Start(), on the headless
// platform, and judges the run by what it leaves behind: error.log, the counts of platform calls
// and the report of objects still alive. GameMain() returns 0 in the failed runs too, so the log
// text and the call counts tell the outcomes apart. Failures come from a fault injected at a
// chosen call or from a game file that is absent or unusable. The loops over failures call Fresh()
// and write the game files again before each run, so that no case sees the log or fault of the one
// before.
class StartupTest : public ShellTest {};

// No game files are written here, which makes the archive the first thing found missing.
TEST_F(StartupTest, WithoutTheArchiveTheProgramLogsAndReleasesEverything) {
    EXPECT_EQ(GameMain(), 0);
    EXPECT_EQ(ReadFile("error.log"), "Missing File: WSET1.D3A");
    EXPECT_EQ(LiveObjectReport(), "");
    // Starts at -1 so that the 0 checked below must have been stored by QuitPosted().
    int code = -1;
    EXPECT_TRUE(plat::QuitPosted(&code));
    EXPECT_EQ(code, 0);
    // The display was set up before the archive was looked for.
    EXPECT_EQ(displayMode, 0);
    // Places the failure: the program gave up on the archive before it began with input.
    EXPECT_EQ(hl::CallCount("DirectInputCreate"), 0);
}

// Escape held from the first input read after 200 shown frames (the menu
// is waiting by then) until the next frame is shown.
void EscapeOnce(void* context) {
    long* pressedAt = static_cast<long*>(context);
    // The context holds -1 until the press and the frame number of the press afterwards. Pressed
    // at frame 200, the key is let go at the first read that sees frame 201 or later. The number
    // stays non-negative from then on, so there is no second press.
    if (*pressedAt < 0 && shownFrames >= 200) {
        *pressedAt = shownFrames;
        hl::SetKey(plat::DIK_ESCAPE, true);
    } else if (*pressedAt >= 0 && shownFrames > *pressedAt) {
        hl::SetKey(plat::DIK_ESCAPE, false);
    }
}

TEST_F(StartupTest, AFullRunEndsCleanlyWithoutALog) {
    WriteGameFiles();
    WriteFile("wpics.d3a", TestArchive());
    // Planted before the run, so that its absence at the end shows that the program deletes the
    // file and not just that it never wrote one.
    WriteFile("temp.mid", "stale");
    // The menu comes up and Escape quits it.
    long pressedAt = -1;
    // The hook keeps the address of a local variable, so it has to be taken out again before this
    // test returns.
    hl::SetInputHook(EscapeOnce, &pressedAt);
    EXPECT_EQ(GameMain(), 0);
    hl::SetInputHook(nullptr, nullptr);
    // Shows that the run got as far as 200 frames and was ended by the key, not by an early
    // failure that also returns 0.
    EXPECT_GE(pressedAt, 0);
    EXPECT_FALSE(FileExists("error.log"));
    EXPECT_FALSE(FileExists("temp.mid"));
    EXPECT_EQ(LiveObjectReport(), "");
    EXPECT_EQ(hl::CallCount("SetNormalPriority"), 1);
}

TEST_F(StartupTest, AWindowThatCannotBeMadeEndsSilently) {
    // The game files are all written, so the window is the only thing that can fail. The count of
    // DirectDrawCreate below shows that the program stops before it touches the display.
    hl::InjectFault("CreateGameWindow", 1, plat::DDERR_GENERIC);
    WriteGameFiles();
    EXPECT_EQ(GameMain(), 0);
    EXPECT_FALSE(FileExists("error.log"));
    EXPECT_EQ(hl::CallCount("DirectDrawCreate"), 0);
    EXPECT_EQ(LiveObjectReport(), "");
}

TEST_F(StartupTest, StartUpBuildsTheDisplayInputAndSharedRecords) {
    // The surfaces and records read below exist only after a successful start, hence the
    // assertion.
    ASSERT_EQ(Start(), 1);

    // The three pictures of the archive lie at rows 0, 200 and 400.
    hl::Frame sheet = hl::CaptureSurface(spriteSheet);
    ASSERT_EQ(sheet.width, 320);
    ASSERT_EQ(sheet.height, 600);
    for (int picture = 0; picture < 3; ++picture) {
        // Looks at the first pixel of each picture: 200 rows of 320 pixels put them at indices 0,
        // 64000 and 128000.
        EXPECT_EQ(sheet.pixels[picture * 200 * 320], ArchiveMarkColour(picture)) << picture;
    }

    // The archive's palette is on the palette object, which is attached to
    // the primary, terrain, field, both panels and the sprite sheet only.
    const int level = ArchiveLevel(1 + 2);  // blue of entry 1
    // Widens an archive level to a byte: 0 becomes 3 and 63 becomes 255. Even a level of 0 thus
    // differs from the 0 that the surfaces without the palette report.
    const uint8_t blue = static_cast<uint8_t>((level + 1) * 4 - 1);
    for (plat::Surface* s : {primarySurface, terrainSurface, fieldSurface, panelSurface,
                             panelDisplaySurface, spriteSheet}) {
        EXPECT_EQ(hl::CaptureSurface(s).palette[1].blue, blue);
    }
    for (plat::Surface* s : {minimapSurface, screenImageSurface}) {
        EXPECT_EQ(hl::CaptureSurface(s).palette[1].blue, 0);
    }

    // Clip lists: a 32-byte header and the one rectangle.
    struct Region {
        plat::RegionHeader* block;
        plat::Rect rect;
    };
    for (Region r : {Region{clipLevelRgn, {0, 0, 960, 160}}, Region{clipBottomRgn, {0, 0, 320, 40}}}) {
        ASSERT_NE(r.block, nullptr);
        EXPECT_EQ(r.block->size, 32u);
        EXPECT_EQ(r.block->type, plat::RDH_RECTANGLES);
        EXPECT_EQ(r.block->count, 1u);
        EXPECT_EQ(r.block->rgnSize, 16u);
        // With a single rectangle in the list, the bounds in the header are that same rectangle.
        EXPECT_EQ(std::memcmp(&r.block->bound, &r.rect, sizeof r.rect), 0);
        // Adding 1 to the block steps over the whole 32-byte header, to where the rectangle data
        // begins.
        EXPECT_EQ(std::memcmp(r.block + 1, &r.rect, sizeof r.rect), 0);
    }

    // DirectDraw records state their own size in bytes and are refused when it is wrong, so these
    // fields must be filled in before the records are used.
    EXPECT_EQ(blitEffects.size, 100u);
    EXPECT_EQ(blitEffects.fx, plat::DDBLTFX_MIRRORLEFTRIGHT);
    EXPECT_EQ(lockRecord.size, 108u);
    EXPECT_EQ(minimapRect.left, 216);
    EXPECT_EQ(minimapFrameRect.bottom, 38);

    // Mouse input mode 1: the buffered mouse with its event.
    EXPECT_EQ(cursor.mouseMode, 1);
    EXPECT_EQ(hl::LiveObjects("EventHandle"), 1);
    EXPECT_EQ(hl::CallCount("InputSetBufferSize"), 1);
}

TEST_F(StartupTest, PointerMouseModeSetsUpButDoesNotAcquireTheMouse) {
    // The second argument selects mouse mode 2; without it Start() gives mode 1, as the test above
    // checks.
    ASSERT_EQ(Start("", true), 1);
    EXPECT_EQ(cursor.mouseMode, 2);
    // Keyboard and mouse both exist as devices, although only one of them is acquired.
    EXPECT_EQ(hl::LiveObjects("InputDevice"), 2);
    EXPECT_EQ(hl::LiveObjects("EventHandle"), 0);
    EXPECT_EQ(hl::CallCount("InputSetBufferSize"), 0);
    EXPECT_EQ(hl::CallCount("InputAcquire"), 1);  // the keyboard only
}

// Each failing platform call ends the program with its own message and
// leaves nothing alive.
TEST_F(StartupTest, EveryCreationFailureLogsItsMessage) {
    struct Case {
        const char* op;
        // Counts from 1 among the calls of this name, so one name can reach several steps of the
        // start-up.
        int occurrence;
        const char* message;
    };
    // The occurrences follow the order of calls at start-up, so a call added or moved there shifts
    // them. The primary is surface 1 and the seven off-screen ones are 2 to 8. Each surface is
    // queried twice: queries 1 and 2 belong to the primary, 3 and 4 to the first off-screen
    // surface, and 2 + 7 * 2 = 16 is the last query of the seventh. The six palette rows match the
    // six surfaces that carry the palette.
    const Case cases[] = {
        {"DirectDrawCreate", 1, "ERROR: DirectX 5.0 not installed correctly"},
        {"DeviceQueryInterface2", 1, "Crashed at: Query DirectDraw"},
        {"DeviceSetCooperativeLevel", 1, "Crashed at: SetCooperativeLevel"},
        {"SurfaceQueryInterface", 1, "Crashed at: Query Surface"},
        {"SurfaceQueryInterface", 2, "Crashed at: Query Surface2"},
        {"SurfaceGetAttachedSurface", 1, "Unable to Get Back Buffer"},
        {"DeviceCreateSurface", 2, "Crashed at: MakeOffScreenSurface (out of ram)"},
        {"DeviceCreateSurface", 8, "Crashed at: MakeOffScreenSurface (out of ram)"},
        {"SurfaceQueryInterface", 3, "Crashed at: Query OffScreenSurface"},
        {"SurfaceQueryInterface", 4, "Crashed at: Query OffScreenSurface2"},
        {"SurfaceQueryInterface", 16, "Crashed at: Query OffScreenSurface2"},
        {"DeviceCreateClipper", 1, "Unable to Make Clipper"},
        {"DeviceCreateClipper", 2, "Unable to Make Clipper2"},
        {"ClipperSetClipList", 1, "Unable to Set Clip List"},
        {"ClipperSetClipList", 2, "Unable to Set Clip List2"},
        {"SurfaceSetClipper", 1, "Unable to SetClipper1"},
        {"SurfaceSetClipper", 2, "Unable to SetClipper2"},
        {"SurfaceSetClipper", 3, "Unable to SetClipper3"},
        {"SurfaceSetClipper", 4, "Unable to SetClipper4"},
        {"DeviceCreatePalette", 1, "Crashed at: Creating Palette"},
        {"SurfaceSetPalette", 1, "Crashed at: Setting the Palette1"},
        {"SurfaceSetPalette", 2, "Crashed at: Setting the Palette2"},
        {"SurfaceSetPalette", 3, "Crashed at: Setting the Palette3"},
        {"SurfaceSetPalette", 4, "Crashed at: Setting the Palette4"},
        {"SurfaceSetPalette", 5, "Crashed at: Setting the Palette5"},
        {"SurfaceSetPalette", 6, "Crashed at: Setting the Palette6"},
        {"SurfaceSetColorKey", 1, "Unable to set ColorKey"},
        {"SurfaceSetColorKey", 2, "Unable to set ColorKey2"},
        {"SurfaceSetColorKey", 3, "Unable to set ColorKey3"},
        {"DirectInputCreate", 1, "Cannot Init Direct Input"},
        {"InputCreateDevice", 1, "Cannot Create KeyBoard Device"},
        {"InputSetDataFormat", 1, "Cannot Create KeyBoard Device2"},
        {"InputSetCooperativeLevel", 1, "Cannot Create KeyBoard Device3"},
        {"InputCreateDevice", 2, "Cannot Create Mouse Device"},
        {"InputSetDataFormat", 2, "Cannot Create Mouse Device2"},
        {"InputSetCooperativeLevel", 2, "Cannot Create Mouse Device3"},
        {"CreateEventHandle", 1, "Unable to Make MouseHandle"},
        {"InputSetBufferSize", 1, "Unable to Set Mouse Property"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " #" + std::to_string(c.occurrence));
        Fresh();
        WriteGameFiles();
        // Set after Fresh() and with complete game files, so the logged message can only come from
        // this call.
        hl::InjectFault(c.op, c.occurrence, plat::DDERR_GENERIC);
        EXPECT_EQ(GameMain(), 0);
        EXPECT_EQ(ReadFile("error.log"), c.message);
        EXPECT_EQ(LiveObjectReport(), "");
    }
}

TEST_F(StartupTest, UnusableSpriteFilesAreFatal) {
    struct Case {
        const char* sprites;  // nullptr: no file
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "Missing File: SPRITES.FIL"},
        {"t a 1234 0 0 0 1 1 0 0", "Unable to Load Sprites"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Fresh();
        WriteGameFiles();
        // Removes the usable file first, so the null case really has none. A file that is not
        // there is no error for this call.
        std::filesystem::remove("sprites.fil");
        if (c.sprites != nullptr) {
            WriteFile("sprites.fil", c.sprites);
        }
        EXPECT_EQ(GameMain(), 0);
        EXPECT_EQ(ReadFile("error.log"), c.message);
        EXPECT_EQ(LiveObjectReport(), "");
    }
}

TEST_F(StartupTest, ShutDownTwiceReleasesEachObjectOnce) {
    ASSERT_EQ(Start(), 1);
    // Called directly and not through GameMain(), which is why the window is still alive
    // afterwards.
    ShutDown();
    EXPECT_EQ(hl::LiveObjects("Window"), 1);  // the window is not a device
    EXPECT_EQ(LiveObjectReport(), "Window=1 ");
    // The pointers must be cleared, or the second ShutDown() would find addresses of objects
    // already released.
    EXPECT_EQ(displayDevice, nullptr);
    EXPECT_EQ(primarySurface, nullptr);
    EXPECT_EQ(backBuffer, nullptr);
    EXPECT_EQ(keyboardDevice, nullptr);

    const char* releases[] = {"SurfaceRelease", "PaletteRelease", "ClipperRelease",
                              "DeviceRelease",  "InputDeviceRelease", "InputSystemRelease",
                              "CloseEventHandle", "DeviceRestoreDisplayMode"};
    // Taken after the first ShutDown(), so equal counts later mean that the second one released
    // nothing. The report of live objects alone would not show a repeated release.
    std::vector<int> before;
    for (const char* op : releases) {
        before.push_back(hl::CallCount(op));
    }
    ShutDown();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(hl::CallCount(releases[i]), before[i]) << releases[i];
    }
}

TEST_F(StartupTest, SingleBufferedShutDownDoesNotReleaseThePrimaryTwice) {
    ASSERT_EQ(Start("0 2 "), 1);
    // The test has a point only while both pointers name one surface; releasing through each of
    // them would give 9 below.
    ASSERT_EQ(backBuffer, primarySurface);
    // Start-up may release surface interfaces of its own, so only the difference is compared.
    const int before = hl::CallCount("SurfaceRelease");
    ShutDown();
    EXPECT_EQ(hl::CallCount("SurfaceRelease") - before, 8);  // primary and seven off-screen
    EXPECT_EQ(LiveObjectReport(), "Window=1 ");
}

TEST(ErrorName, WritesKnownNamesAndOnlyALineEndForOthers) {
    struct Case {
        uint32_t code;
        const char* text;
    };
    // The codes starting with 0x8876 are DirectDraw's own. Invalid parameters and out of memory
    // are the general COM codes, so they start with 0x8007.
    const Case cases[] = {
        {0x8876005Fu, "DDERR_INCOMPATIBLEPRIMARY\r\n"},
        {0x88760064u, "DDERR_INVALIDCAPS\r\n"},
        {0x88760082u, "DDERR_INVALIDOBJECT\r\n"},
        {0x80070057u, "DDERR_INVALIDPARAMS\r\n"},
        {0x88760091u, "DDERR_INVALIDPIXELFORMAT\r\n"},
        {0x887600B4u, "DDERR_NOALPHAHW\r\n"},
        {0x887600D4u, "DDERR_NOCOOPERATIVELEVELSET\r\n"},
        {0x88760233u, "DDERR_NODIRECTDRAWHW\r\n"},
        {0x88760235u, "DDERR_NOEMULATION\r\n"},
        {0x887600E1u, "DDERR_NOEXCLUSIVEMODE\r\n"},
        {0x887600E6u, "DDERR_NOFLIPHW\r\n"},
        {0x8876024Fu, "DDERR_NOMIPMAPHW\r\n"},
        {0x88760104u, "DDERR_NOOVERLAYHW\r\n"},
        {0x88760154u, "DDERR_NOZBUFFERHW\r\n"},
        {0x8007000Eu, "DDERR_OUTOFMEMORY\r\n"},
        {0x8876017Cu, "DDERR_OUTOFVIDEOMEMORY\r\n"},
        {0x88760234u, "DDERR_PRIMARYSURFACEALREADYEXISTS\r\n"},
        {0x8876024Eu, "DDERR_UNSUPPORTEDMODE\r\n"},
        {0x80004005u, "\r\n"},  // DDERR_GENERIC has no name here
        {0u, "\r\n"},
    };
    for (const Case& c : cases) {
        char buffer[64] = {};
        // The stream may fill 63 of the 64 zeroed bytes, so the text always ends in a null. The
        // longest entry needs 35.
        std::FILE* stream = fmemopen(buffer, sizeof buffer - 1, "w");
        ASSERT_NE(stream, nullptr);
        ErrorName(stream, c.code);
        // Closing flushes the stream; before that the buffer may still be empty.
        std::fclose(stream);
        EXPECT_STREQ(buffer, c.text) << std::hex << c.code;
    }
}

}  // namespace
