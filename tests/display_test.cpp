// The display: mode and buffer ladders, the drawing operations, presenting
// and the palette fades.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "shell_support.h"

using namespace shell_test;
namespace hl = plat::headless;

namespace {

class ShellDisplayTest : public ShellTest {};

bool SameRect(const plat::Rect& a, const plat::Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Used only in failure messages. Four ints of up to 11 characters and the punctuation need 53
// bytes with the null, so 64 is enough.
std::string Describe(const plat::Rect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", r.left, r.top, r.right, r.bottom);
    return text;
}

// No range check; the loops that call it stay within the frame or the known screen size.
uint8_t Pixel(const hl::Frame& frame, int x, int y) {
    return frame.pixels[static_cast<size_t>(y) * frame.width + x];
}

// Writes `colour(x, y)` into every pixel of the surface.
template <class Colour>
void Paint(plat::Surface* surface, Colour colour) {
    // The lock fills in width, height and pitch, so callers need not know the size of the surface.
    // The lambda gets surface coordinates, not screen ones.
    plat::SurfaceDesc desc = {};
    desc.size = 108;
    ASSERT_EQ(plat::SurfaceLock(surface, &desc, plat::DDLOCK_WAIT), plat::DD_OK);
    for (int y = 0; y < desc.height; ++y) {
        for (int x = 0; x < desc.width; ++x) {
            desc.pixels[static_cast<size_t>(y) * desc.pitch + x] = colour(x, y);
        }
    }
    plat::SurfaceUnlock(surface);
}

// ---- display-mode ladder ---------------------------------------------------------

TEST_F(ShellDisplayTest, ModeLadderStartsAtTheGraphicsModeAndSkipsRefusedModes) {
    // The modes are tried upwards from the forced one, and a refused mode leads to the next.
    // Values below 0 start at 0 and values above 3 start at 3.
    struct Size {
        int width, height;
    };
    struct Case {
        const char* force;
        std::vector<Size> refused;
        int mode;
        // Right and bottom are exclusive. A picture of 320 x 200 is centred in the taller modes:
        // 240 rows leave 40 over, so it starts at 20, and 480 rows with a doubled picture leave
        // 80, so it starts at 40.
        plat::Rect fieldViewArea, panelArea;
    };
    const Case cases[] = {
        {"", {}, 0, {0, 0, 320, 160}, {0, 160, 320, 200}},
        {"-4 0 ", {}, 0, {0, 0, 320, 160}, {0, 160, 320, 200}},
        {"1 0 ", {}, 1, {0, 0, 640, 320}, {0, 320, 640, 400}},
        {"2 0 ", {}, 2, {0, 20, 320, 180}, {0, 180, 320, 220}},
        {"3 0 ", {}, 3, {0, 40, 640, 360}, {0, 360, 640, 440}},
        {"9 0 ", {}, 3, {0, 40, 640, 360}, {0, 360, 640, 440}},
        {"2 0 ", {{320, 240}}, 3, {0, 40, 640, 360}, {0, 360, 640, 440}},
        {"0 0 ", {{320, 200}, {640, 400}}, 2, {0, 20, 320, 180}, {0, 180, 320, 220}},
    };
    // Indexed by mode number, so the order must match the ladder's.
    const Size sizes[] = {{320, 200}, {640, 400}, {320, 240}, {640, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("force.log \"") + c.force + "\" -> mode " + std::to_string(c.mode));
        Fresh();
        // The refusals go in after Fresh and before Start, as Start is what walks the ladder.
        for (Size s : c.refused) {
            hl::RefuseDisplayMode(s.width, s.height);
        }
        ASSERT_EQ(Start(c.force), 1);
        EXPECT_EQ(displayMode, c.mode);
        EXPECT_EQ(hl::DisplayWidth(), sizes[c.mode].width);
        EXPECT_EQ(hl::DisplayHeight(), sizes[c.mode].height);
        EXPECT_TRUE(SameRect(fieldViewArea, c.fieldViewArea)) << Describe(fieldViewArea);
        EXPECT_TRUE(SameRect(panelArea, c.panelArea)) << Describe(panelArea);
        // The window is resized once, also in the cases where modes were refused on the way.
        EXPECT_EQ(hl::CallCount("ResizeGameWindow"), 1);
    }
}

// Runs the whole program with no usable mode. It must return 0, leave its message in error.log and
// release what it had created.
TEST_F(ShellDisplayTest, NoModeLeftEndsWithTheNumberOfTheLastResult) {
    struct Case {
        plat::Result code;  // 0: every mode refused by the display
        const char* message;
    };
    const Case cases[] = {
        {0, "Cannot Set Display Mode (error #2)"},
        {plat::DDERR_GENERIC, "Cannot Set Display Mode (error #1)"},
        {plat::DDERR_NOEXCLUSIVEMODE, "Cannot Set Display Mode (error #6)"},
        {plat::DDERR_WASSTILLDRAWING, "Cannot Set Display Mode (error #9)"},
        {plat::DDERR_UNSUPPORTEDMODE, "Cannot Set Display Mode (error #0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Fresh();
        if (c.code == 0) {
            hl::RefuseDisplayMode(320, 200);
            hl::RefuseDisplayMode(640, 400);
            hl::RefuseDisplayMode(320, 240);
            hl::RefuseDisplayMode(640, 480);
        } else {
            // Only 640 x 480 is tried; a code for the others would be unused.
            WriteFile("force.log", "3 0 ");
            // One fault is enough, because mode 3 is the last of the ladder and its answer decides
            // the message.
            hl::InjectFault("DeviceSetDisplayMode", 1, c.code);
        }
        WriteGameFiles();
        EXPECT_EQ(GameMain(), 0);
        EXPECT_EQ(ReadFile("error.log"), c.message);
        EXPECT_EQ(LiveObjectReport(), "");
    }
}

// ---- buffer ladder ------------------------------------------------------------------

std::string Block0(const std::string& name) {
    // Must match the log byte for byte, including the line ends. The name is empty when the step
    // was passed over, since there is then no error to name.
    return "Unable to Create a Double Buffered Primary Surface in video memory\r\n"
           "The Program will now try and use a double buffer with system memory\r\n"
           "the program will run slower now, hopefully not unplayable\r\n"
           "the error code is: " + name + "\r\n";
}

std::string Block1(const std::string& name) {
    // Starts with an empty line that parts it from the block before.
    return "\r\n"
           "unable to create a double buffer in system memory\r\n"
           "now will try a single screen in video memory\r\n"
           "the error code is: " + name + "\r\n";
}

std::string Block2(const std::string& name) {
    // The table expects an empty name both when the last step is passed over and when it fails
    // with DDERR_GENERIC.
    return "\r\n"
           "unable to create a single buffer\r\n"
           "The program is unable to be run.\r\n"
           "email the creator and paste the contents of this file\r\n"
           "into the message.\r\n"
           "Final Error Message: " + name + "\r\n";
}

// Step 0 is a double buffer in video memory, step 1 one in system memory and step 2 a single
// screen. The second number in force.log says how many steps to pass over, and each of those is
// logged like a failed one.
TEST_F(ShellDisplayTest, BufferLadderLogsEveryFailedOrPassedOverStep) {
    struct Case {
        const char* name;
        const char* force;
        // Passed-over steps make no request and use up no answer. In the last case the first fault
        // therefore meets step 1.
        std::vector<plat::Result> primaryFaults;  // answers of the primary requests in turn
        std::string log;                          // "" : no log at all
        bool ends;
        int doubleBuffered;
    };
    const Case cases[] = {
        {"step 0 works", "0 0 ", {}, "", false, 1},
        {"buffer value 1 passes over step 0", "0 1 ", {}, Block0(""), false, 1},
        {"buffer value 2 passes over steps 0 and 1", "0 2 ", {}, Block0("") + Block1(""), false, 0},
        {"buffer value 3 passes over every step", "0 3 ", {},
         Block0("") + Block1("") + Block2(""), true, 0},
        {"video memory runs out", "", {plat::DDERR_OUTOFVIDEOMEMORY}, Block0("DDERR_OUTOFVIDEOMEMORY"),
         false, 1},
        {"every step fails", "",
         {plat::DDERR_NOFLIPHW, plat::DDERR_INVALIDCAPS, plat::DDERR_GENERIC},
         Block0("DDERR_NOFLIPHW") + Block1("DDERR_INVALIDCAPS") + Block2(""), true, 0},
        {"step 1 fails after a passed-over step 0", "0 1 ", {plat::DDERR_OUTOFMEMORY},
         Block0("") + Block1("DDERR_OUTOFMEMORY"), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // The old text must be gone afterwards, which shows that the ladder starts a new log
        // instead of adding to one.
        WriteFile("error.log", "left over from an earlier run");
        if (*c.force) {
            WriteFile("force.log", c.force);
        }
        for (size_t i = 0; i < c.primaryFaults.size(); ++i) {
            // Faults are numbered by call, so the first goes to the first surface request, the
            // second to the next, and so on.
            hl::InjectFault("DeviceCreateSurface", static_cast<int>(i) + 1, c.primaryFaults[i]);
        }
        if (c.ends) {
            // The ladder ends the program before the archive is needed; a
            // "Missing File" message would replace the log.
            EXPECT_EQ(GameMain(), 0);
            EXPECT_EQ(ReadFile("error.log"), c.log);
            EXPECT_EQ(LiveObjectReport(), "");
            // The program must also ask for its message loop to end, with code 0, and must not
            // have got as far as creating the input device.
            int code = -1;
            EXPECT_TRUE(plat::QuitPosted(&code));
            EXPECT_EQ(code, 0);
            EXPECT_EQ(hl::CallCount("DirectInputCreate"), 0);
            continue;
        }
        if (c.log.empty()) {
            // With the old file gone, a log found after the start can only have been written by
            // the ladder.
            std::filesystem::remove("error.log");
        }
        ASSERT_EQ(Start(c.force), 1);
        EXPECT_EQ(doubleBuffered, c.doubleBuffered);
        // With a single buffer both names stand for the same surface, so drawing to the back
        // buffer goes straight to the screen.
        EXPECT_EQ(backBuffer == primarySurface, c.doubleBuffered == 0);
        if (c.log.empty()) {
            EXPECT_FALSE(FileExists("error.log"));
        } else {
            EXPECT_EQ(ReadFile("error.log"), c.log);
        }
    }
}

// ---- drawing ----------------------------------------------------------------------

TEST_F(ShellDisplayTest, FillAreaFillsTheSameInclusiveRectangleWhateverTheCornerOrder) {
    ASSERT_EQ(Start(), 1);
    struct Case {
        int x1, y1, x2, y2;
        int left, top, right, bottom;  // inclusive
    };
    const Case cases[] = {
        {3, 2, 10, 5, 3, 2, 10, 5},  {10, 5, 3, 2, 3, 2, 10, 5}, {10, 2, 3, 5, 3, 2, 10, 5},
        {3, 5, 10, 2, 3, 2, 10, 5},  {7, 7, 7, 7, 7, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " " + std::to_string(c.x2) +
                     "," + std::to_string(c.y2));
        // Wipes the rectangle of the previous case, so that its pixels are not counted as wrong
        // or, worse, as right.
        FillArea(screenImageSurface, 0, 0, 319, 199, 0);
        FillArea(screenImageSurface, c.x1, c.y1, c.x2, c.y2, 77);
        hl::Frame f = hl::CaptureSurface(screenImageSurface);
        int wrong = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                // Counts both kinds of error: colour outside the rectangle and gaps inside it.
                wrong += (Pixel(f, x, y) == 77) != inside;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(blitEffects.fillColor, 77u);
        // The shared blit rectangle has exclusive right and bottom edges, so corners 3, 2 and 10,
        // 5 become (3, 2, 11, 6), and the single pixel at 7, 7 becomes (7, 7, 8, 8).
        EXPECT_TRUE(SameRect(blitRect, {c.left, c.top, c.right + 1, c.bottom + 1}));
    }
}

TEST_F(ShellDisplayTest, ClearSurfaceFillsEachNumberedSurface) {
    struct Case {
        int number;
        // The address of the global, not its value, because the table is built before Start
        // creates the surfaces.
        plat::Surface** surface;
        plat::Rect area;  // right and bottom exclusive; the rest must stay
        int colour;
    };
    const Case cases[] = {
        {1, &primarySurface, {0, 0, 640, 440}, 0},  // not the bottom band of mode 3
        {8, &backBuffer, {0, 0, 640, 440}, 0},
        {3, &terrainSurface, {0, 0, 960, 160}, 6},
        {4, &fieldSurface, {0, 0, 960, 160}, 6},
        {5, &panelSurface, {0, 0, 320, 40}, 6},
        {6, &panelDisplaySurface, {0, 0, 320, 40}, 6},
    };
    // Mode 3 has 480 rows, so the rows from 440 down show whether the clear stops at the end of
    // the picture.
    ASSERT_EQ(Start("3 0 "), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // 99 is neither of the two clear colours, so an untouched pixel cannot pass for a cleared
        // one.
        Paint(*c.surface, [](int, int) { return 99; });
        ClearSurface(c.number);
        hl::Frame f = hl::CaptureSurface(*c.surface);
        int wrong = 0;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                bool inside = x >= c.area.left && x < c.area.right && y >= c.area.top &&
                              y < c.area.bottom;
                wrong += Pixel(f, x, y) != (inside ? c.colour : 99);
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // Other numbers must do nothing, which is seen from the number of blits rather than from the
    // pixels of some surface.
    const int blits = hl::CallCount("SurfaceBlt");
    ClearSurface(0);
    ClearSurface(2);
    ClearSurface(7);
    ClearSurface(9);
    EXPECT_EQ(hl::CallCount("SurfaceBlt"), blits);
}

// With a single buffer, surface 8 is the visible screen, and clearing it would blank what the
// player sees.
TEST_F(ShellDisplayTest, ClearSurface8DoesNothingWhenSingleBuffered) {
    ASSERT_EQ(Start("0 2 "), 1);
    Paint(primarySurface, [](int, int) { return 99; });
    const int blits = hl::CallCount("SurfaceBlt");
    ClearSurface(8);
    EXPECT_EQ(hl::CallCount("SurfaceBlt"), blits);
    EXPECT_EQ(Pixel(hl::CaptureScreen(), 5, 5), 99);
}

TEST_F(ShellDisplayTest, CopySurfaceZeroFillsThePictureBandDoubledInTheLargeModes) {
    struct Case {
        const char* force;
        int scale, top;
    };
    const Case cases[] = {{"0 0 ", 1, 0}, {"1 0 ", 2, 0}, {"2 0 ", 1, 20}, {"3 0 ", 2, 40}};
    // Gives colours from 10 to 209, so the 250 used for the border cannot be mistaken for picture.
    auto picture = [](int x, int y) { return static_cast<uint8_t>(10 + (x * 7 + y * 3) % 200); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.force);
        Fresh();
        ASSERT_EQ(Start(c.force), 1);
        Paint(backBuffer, [](int, int) { return 250; });
        Paint(screenImageSurface, picture);
        const int flips = hl::FlipCount();
        CopySurface(0);
        EXPECT_EQ(hl::FlipCount(), flips);  // copy 0 does not flip

        hl::Frame f = hl::CaptureSurface(backBuffer);
        const int bandHeight = 200 * c.scale;
        int wrong = 0;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                bool inBand = y >= c.top && y < c.top + bandHeight;
                // Maps a screen pixel back to its source. In mode 3, pixel (5, 43) comes from (5 /
                // 2, 3 / 2), which is (2, 1), so each source pixel covers a 2 x 2 block.
                uint8_t expected = inBand ? picture(x / c.scale, (y - c.top) / c.scale) : 250;
                wrong += Pixel(f, x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Copies in both directions between the two pairs. The target is filled with a flat colour first,
// so a copy that did nothing would show.
TEST_F(ShellDisplayTest, CopySurfaceCopiesBetweenTheNumberedPairs) {
    ASSERT_EQ(Start(), 1);
    struct Case {
        int number;
        plat::Surface** from;
        plat::Surface** to;
    };
    const Case cases[] = {
        {3, &terrainSurface, &fieldSurface},
        {4, &fieldSurface, &terrainSurface},
        {5, &panelSurface, &panelDisplaySurface},
        {6, &panelDisplaySurface, &panelSurface},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Paint(*c.from, [](int x, int y) { return static_cast<uint8_t>(x + y); });
        Paint(*c.to, [](int, int) { return 1; });
        CopySurface(c.number);
        // Compares whole surfaces, so a copy that missed an edge row or column would fail as well.
        EXPECT_EQ(hl::CaptureSurface(*c.to).pixels, hl::CaptureSurface(*c.from).pixels);
    }
    const int blits = hl::CallCount("SurfaceBlt");
    CopySurface(1);
    CopySurface(2);
    CopySurface(7);
    EXPECT_EQ(hl::CallCount("SurfaceBlt"), blits);
}

// Two answers of "still drawing" and then a ready one make three questions before the single flip.
TEST_F(ShellDisplayTest, FlipScreenWaitsUntilThePrimaryCanFlip) {
    ASSERT_EQ(Start(), 1);
    hl::InjectFault("SurfaceGetFlipStatus", 1, plat::DDERR_WASSTILLDRAWING);
    hl::InjectFault("SurfaceGetFlipStatus", 2, plat::DDERR_WASSTILLDRAWING);
    const int asked = hl::CallCount("SurfaceGetFlipStatus");
    const int flips = hl::FlipCount();
    FlipScreen();
    EXPECT_EQ(hl::CallCount("SurfaceGetFlipStatus") - asked, 3);
    EXPECT_EQ(hl::FlipCount(), flips + 1);

    // Starts over with a single buffer, where there is nothing to flip and the status is not even
    // asked for. The counters start again at 0, so no earlier value is needed.
    Fresh();
    ASSERT_EQ(Start("0 2 "), 1);
    FlipScreen();
    EXPECT_EQ(hl::CallCount("SurfaceGetFlipStatus"), 0);
    EXPECT_EQ(hl::FlipCount(), 0);
}

// ---- presenting ---------------------------------------------------------------------

TEST_F(ShellDisplayTest, PresentFrameShowsTheFieldViewAndThePanel) {
    struct Case {
        const char* force;
        int scale, top;
        // The field is 960 wide and the view 320, so 640 is the furthest scroll that stays inside
        // it. 317 checks a position that is not a round number.
        int32_t scroll;
        bool flips;
    };
    const Case cases[] = {
        {"0 0 ", 1, 0, 640, true},
        {"0 2 ", 1, 0, 0, false},
        {"3 0 ", 2, 40, 640, true},
        {"2 1 ", 1, 20, 317, true},
    };
    // Field colours lie between 7 and 106 and panel colours between 150 and 239, so one can never
    // be taken for the other.
    auto field = [](int x, int y) { return static_cast<uint8_t>(7 + (x / 3 + y) % 100); };
    auto panel = [](int x, int y) { return static_cast<uint8_t>(150 + (x + y) % 90); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.force);
        Fresh();
        ASSERT_EQ(Start(c.force), 1);
        Paint(fieldSurface, field);
        Paint(panelDisplaySurface, panel);
        scrollX = c.scroll;
        PresentFrame();
        // The view moves with scrollX and is always 320 x 160 of the field, whatever the scale on
        // the screen.
        EXPECT_TRUE(SameRect(fieldView, {c.scroll, 0, c.scroll + 320, 160})) << Describe(fieldView);
        EXPECT_EQ(hl::FlipCount(), c.flips ? 1 : 0);

        hl::Frame screen = hl::CaptureScreen();
        int wrong = 0;
        for (int y = 0; y < 200 * c.scale; ++y) {
            for (int x = 0; x < 320 * c.scale; ++x) {
                int px = x / c.scale, py = y / c.scale;
                // Rows 0 to 159 of the picture are field and the rest is panel. In mode 3, screen
                // pixel (11, 365) is picture pixel (5, 162), so it must show panel(5, 2), which is
                // 157.
                uint8_t expected = py < 160 ? field(c.scroll + px, py) : panel(px, py - 160);
                wrong += Pixel(screen, x, c.top + y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Only "still drawing" is worth another try. Any other failure must end the wait, or the program
// would hang here, and the frame still goes on to its flip.
TEST_F(ShellDisplayTest, PresentFrameDoesNotWaitForeverOnABrokenPrimary) {
    ASSERT_EQ(Start(), 1);
    // Still drawing twice, then a failure that will never go away.
    hl::InjectFault("SurfaceGetFlipStatus", 1, plat::DDERR_WASSTILLDRAWING);
    hl::InjectFault("SurfaceGetFlipStatus", 2, plat::DDERR_WASSTILLDRAWING);
    hl::InjectFault("SurfaceGetFlipStatus", 3, plat::DDERR_GENERIC);
    PresentFrame();
    EXPECT_EQ(hl::CallCount("SurfaceGetFlipStatus"), 3);
    EXPECT_EQ(hl::FlipCount(), 1);
}

// ---- palette ------------------------------------------------------------------------

TEST_F(ShellDisplayTest, FadesRunRoundsOfOneStepWithTheirDelay) {
    // A fade-in takes its whole steps plus one closing round: 255 by fours is 63 + 1, 3 by ones is
    // 3 + 1, and 30 to 30 is still 1. A fade-out only rounds up, so 4 by fours takes one round and
    // 5 takes two.
    struct Case {
        const char* name;
        bool in;
        int working, target, step;
        int rounds;
        int result;
    };
    const Case cases[] = {
        {"in from black to full", true, 0, 255, 4, 64, 255},
        {"in by less than a step snaps", true, 0, 2, 4, 1, 2},
        {"in by a step and a bit", true, 0, 5, 4, 2, 5},
        {"in towards a darker target snaps", true, 200, 100, 4, 1, 100},
        {"in with nothing to do", true, 30, 30, 4, 1, 30},
        {"out from full to black", false, 255, 0, 4, 64, 0},
        {"out from a step exactly", false, 4, 0, 4, 1, 0},
        {"out from a step and a bit", false, 5, 0, 4, 2, 0},
        {"in with a step below one", true, 0, 3, 0, 4, 3},
    };
    ASSERT_EQ(Start(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 256; ++i) {
            workingPalette[i] = {static_cast<uint8_t>(c.working), static_cast<uint8_t>(c.working),
                                 static_cast<uint8_t>(c.working), 0};
            targetPalette[i] = {static_cast<uint8_t>(c.target), static_cast<uint8_t>(c.target),
                                static_cast<uint8_t>(c.target), 0};
        }
        // Both readings are taken after the palettes are filled, so only the fade itself is
        // measured.
        const int changes = hl::PaletteChangeCount();
        const uint32_t start = plat::GetTickCount();
        if (c.in) {
            FadeIn(10, c.step);
        } else {
            FadeOut(10, c.step);
        }
        EXPECT_EQ(hl::PaletteChangeCount() - changes, c.rounds);
        // Each round waits its delay once, the closing one included: 64 rounds of 10 make exactly
        // 640 ticks.
        EXPECT_EQ(plat::GetTickCount() - start, static_cast<uint32_t>(c.rounds * 10));
        // Looks at the first, last and a middle entry, each in another channel, and the last of
        // them on the screen, so the working palette and the shown one must agree.
        EXPECT_EQ(workingPalette[0].red, c.result);
        EXPECT_EQ(workingPalette[255].blue, c.result);
        EXPECT_EQ(hl::CaptureScreen().palette[128].green, c.result);
    }
}

TEST_F(ShellDisplayTest, FadeInReachesAMixedTargetAndKeepsTheFlags) {
    ASSERT_EQ(Start(), 1);
    BlackPalette();
    for (int i = 0; i < 256; ++i) {
        // Every component has its own distance to go, as entry 10 aims at 10, 245, 3. Those that
        // arrive early must stay on their target while the others are still climbing.
        targetPalette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                            static_cast<uint8_t>(i % 7), 0};
    }
    FadeIn(10, 4);
    // Compares whole entries, so the flags must match too and not just the colours.
    EXPECT_EQ(std::memcmp(workingPalette, targetPalette, sizeof workingPalette), 0);
}

TEST_F(ShellDisplayTest, BlackPaletteClearsAndSetsEveryEntry) {
    ASSERT_EQ(Start(), 1);
    // Makes sure the screen has colour beforehand, or the check for black would prove nothing.
    ASSERT_NE(hl::CaptureScreen().palette[200].red, 0);  // the archive's palette
    const int changes = hl::PaletteChangeCount();
    BlackPalette();
    // All 256 entries must go out in one palette change, not entry by entry.
    EXPECT_EQ(hl::PaletteChangeCount() - changes, 1);
    hl::Frame screen = hl::CaptureScreen();
    for (int i = 0; i < 256; ++i) {
        // The combined value is 0 only if red, green and blue are all 0.
        EXPECT_EQ(screen.palette[i].red | screen.palette[i].green | screen.palette[i].blue, 0) << i;
    }
}

}  // namespace
