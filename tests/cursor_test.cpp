// The cursor's drawing: which surfaces show the pointer by its row, the
// shape by the creature under it, the direction arrow, and the erase that
// puts back exactly the pointer's rectangle from the clean copies.

#include "presentation/cursor.h"

#include <gtest/gtest.h>

#include "tests/presentation_support.h"

using namespace presentation_test;

namespace {

// Two different flat colours, so a pixel drawn to or taken from the wrong surface shows up. Both
// also lie below the 20 to 219 range that Pattern writes, so restored pixels cannot pass for
// painted ones.
constexpr uint8_t fieldColour = 9, panelColour = 12;

class CursorTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        Paint(fieldSurface, fieldColour);
        Paint(panelDisplaySurface, panelColour);
    }

    // Puts the pointer at screen (x, y) with the view scrolled to `scroll`.
    static void PlaceAt(int x, int y, int scroll) {
        // Scroll and screen position are both set before the field position is updated. The tests
        // expect the sum: screen x 70 with scroll 300 lands on field column 370.
        scrollX = scroll;
        cursor.x = x;
        cursor.y = y;
        cursor.UpdateFieldPosition();
    }

    // Fills a surface with a pattern that differs from pixel to pixel
    // (never the key colours 6 and 241).
    static void Pattern(plat::Surface* surface, int seed) {
        Image image = reader_test::Capture(surface);
        plat::SurfaceDesc desc{};
        desc.size = 108;
        ASSERT_EQ(plat::SurfaceLock(surface, &desc, plat::DDLOCK_WAIT), plat::DD_OK);
        // One step right adds 7 and one step down adds 13, modulo 200, so a copy shifted by a
        // pixel is noticed. With seed 5, pixel (10, 2) gets 20 + 101 = 121. Rows advance by the
        // pitch, which may exceed the width.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                desc.pixels[static_cast<size_t>(y) * desc.pitch + x] =
                    static_cast<uint8_t>(20 + (x * 7 + y * 13 + seed) % 200);
        plat::SurfaceUnlock(surface);
    }
};

TEST_F(CursorTest, ThePointerRowDecidesWhetherFieldPanelOrBothShowIt) {
    struct Case {
        int y;
        bool onField, onPanel;
    };
    // The rows sit on both sides of each switch: field alone up to 151, both surfaces from 152 to
    // 165, panel alone from 166.
    const Case cases[] = {
        {0, true, false},  {100, true, false}, {151, true, false}, {152, true, true},
        {155, true, true}, {165, true, true},  {166, false, true}, {199, false, true},
    };
    // The real pointer shapes are too short to reach across the border rows,
    // so the pass with tall shapes shows where each surface starts and stops.
    const SpriteFrame panelPicture = spriteFrames[71];
    // With the hot spot 20 rows down a 40-row shape, a pointer at row 151 covers rows 131 to 170
    // and would reach the panel at 160 if it were drawn there. At row 166 it covers 146 to 185 and
    // would still touch the field.
    const SpriteFrame tall = {
        7, 20, panelPicture.left, panelPicture.top, panelPicture.left + 15, panelPicture.top + 40};
    // The normal shapes must go first, because the tall pass overwrites both table entries and the
    // loop does not put them back.
    for (bool tallShapes : {false, true}) {
        if (tallShapes) spriteFrames[57] = spriteFrames[58] = tall;
        for (const Case& c : cases) {
            for (int hover : {-1, 3}) {
                SCOPED_TRACE(testing::Message()
                             << "y " << c.y << " hover " << hover << " tall " << tallShapes);
                Paint(fieldSurface, fieldColour);
                Paint(panelDisplaySurface, panelColour);
                // The expected images are taken before Draw and then get the same shape through
                // DrawFrame, so any stray pixel elsewhere fails too.
                Image field = reader_test::Capture(fieldSurface);
                Image panel = reader_test::Capture(panelDisplaySurface);
                PlaceAt(70, c.y, 300);
                cursor.hoverCreature = hover;
                cursor.Draw();

                const int shape = hover == -1 ? 57 : 58;
                // The field column includes the scroll, while the panel keeps the screen column
                // and counts its rows from screen row 160. Row 152 therefore becomes panel row -8,
                // with the hot spot above the panel's top edge.
                if (c.onField) DrawFrame(field, shape, 370, c.y, true);
                if (c.onPanel) DrawFrame(panel, shape, 70, c.y - 160, true);
                EXPECT_EQ(Difference(field, reader_test::Capture(fieldSurface)), "") << "field";
                EXPECT_EQ(Difference(panel, reader_test::Capture(panelDisplaySurface)), "")
                    << "panel";
            }
        }
    }
}

TEST_F(CursorTest, TheDirectionArrowPointsLeftMirroredOrRightOnePixelOver) {
    struct Case {
        int filter;
        bool drawn, mirror;
        int offset;
    };
    const Case cases[] = {{0, false, false, 0}, {-1, true, true, 0}, {1, true, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter);
        Paint(fieldSurface, fieldColour);
        Paint(panelDisplaySurface, panelColour);
        Image field = reader_test::Capture(fieldSurface);
        Image panel = reader_test::Capture(panelDisplaySurface);
        // Row 158 lies in the band where both surfaces show the pointer, so one Draw checks the
        // arrow on each.
        PlaceAt(200, 158, 40);
        directionFilter = c.filter;
        cursor.Draw();

        DrawFrame(field, 57, 240, 158, true);
        DrawFrame(panel, 57, 200, -2, true);
        // The arrow goes on after the pointer, so it wins where the two overlap. For filter 1 it
        // is expected at field column 241 and panel column 201, one right of the pointer.
        if (c.drawn) {
            DrawFrame(field, 384, 240 + c.offset, 158, true, c.mirror);
            DrawFrame(panel, 384, 200 + c.offset, -2, true, c.mirror);
        }
        EXPECT_EQ(Difference(field, reader_test::Capture(fieldSurface)), "") << "field";
        EXPECT_EQ(Difference(panel, reader_test::Capture(panelDisplaySurface)), "") << "panel";
    }
}

TEST_F(CursorTest, EraseRestoresThePointerRectangleFromTheCleanCopiesClampedToTheSurfaces) {
    struct Case {
        int x, y, scroll, hover, filter;
    };
    // The positions include the top left corner, the last field column (319 + 640 = 959) and the
    // bottom screen row, where the shape's rectangle can run over an edge.
    const Case cases[] = {
        {100, 60, 0, -1, 0}, {100, 60, 0, 2, -1},   {0, 0, 0, -1, 1},       {319, 10, 640, 1, 0},
        {3, 157, 0, -1, -1}, {160, 165, 320, 0, 1}, {316, 199, 640, -1, 1}, {5, 197, 0, 4, -1},
    };
    // Different seeds make the two clean pictures differ at equal coordinates, so restoring from
    // the wrong one fails.
    Pattern(terrainSurface, 0);
    Pattern(panelSurface, 91);
    const Image terrain = reader_test::Capture(terrainSurface);
    const Image panel = reader_test::Capture(panelSurface);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y << " scroll " << c.scroll);
        Paint(fieldSurface, fieldColour);
        Paint(panelDisplaySurface, panelColour);
        PlaceAt(c.x, c.y, c.scroll);
        cursor.hoverCreature = c.hover;
        directionFilter = c.filter;
        cursor.Draw();
        cursor.Erase();

        // Only the shape's rectangle comes back from the clean copy; the
        // rest keeps the colour it had, so the arrow must lie inside it.
        const SpriteFrame& f = spriteFrames[c.hover == -1 ? 57 : 58];
        Image field = reader_test::Capture(fieldSurface);
        Image display = reader_test::Capture(panelDisplaySurface);
        // The copies only supply images of the right size. DrawBlock then overwrites them
        // completely, its corners being inclusive, so nothing from the actual result leaks into
        // the expectation.
        Image expectedField = field, expectedDisplay = display;
        DrawBlock(expectedField, 0, 0, 959, 159, fieldColour);
        DrawBlock(expectedDisplay, 0, 0, 319, 39, panelColour);
        const int w = f.right - f.left, h = f.bottom - f.top;
        const int fx = c.x + c.scroll - f.hotX, fy = c.y - f.hotY, py = c.y - 160 - f.hotY;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The same row limits as for drawing apply, and pixels outside the 960 by 160
                // field are skipped rather than wrapped to another row.
                if (c.y < 166 && fx + x >= 0 && fx + x < 960 && fy + y >= 0 && fy + y < 160)
                    expectedField.at(fx + x, fy + y) = terrain.at(fx + x, fy + y);
                const int dx = c.x - f.hotX + x;
                if (c.y > 151 && dx >= 0 && dx < 320 && py + y >= 0 && py + y < 40)
                    expectedDisplay.at(dx, py + y) = panel.at(dx, py + y);
            }
        }
        EXPECT_EQ(Difference(expectedField, field), "") << "field";
        EXPECT_EQ(Difference(expectedDisplay, display), "") << "panel";
    }
}

TEST_F(CursorTest, DrawThenEraseOnACleanPictureLeavesNoTrace) {
    Pattern(terrainSurface, 5);
    Pattern(panelSurface, 17);
    // The copies come after the patterns and before the captures. Erase takes its pixels from the
    // clean surfaces, so it can only reproduce the captured pictures if the displayed ones match
    // them beforehand.
    CopySurface(3);
    CopySurface(5);
    const Image field = reader_test::Capture(fieldSurface);
    const Image display = reader_test::Capture(panelDisplaySurface);
    for (int filter : {-1, 0, 1}) {
        for (int y : {2, 150, 158, 170, 198}) {
            SCOPED_TRACE(testing::Message() << "filter " << filter << " y " << y);
            PlaceAt(1 + y, y, 200);
            directionFilter = filter;
            cursor.hoverCreature = y % 2 == 0 ? -1 : 0;
            cursor.Draw();
            // Without this check a Draw that did nothing would pass. The two differences are
            // joined because at rows such as 2 or 198 only one surface changes.
            EXPECT_NE(Difference(field, reader_test::Capture(fieldSurface)) +
                          Difference(display, reader_test::Capture(panelDisplaySurface)),
                      "");
            // The surfaces are not repainted between rounds, so each round relies on this call to
            // give the next one an unmarked picture.
            cursor.Erase();
            EXPECT_EQ(Difference(field, reader_test::Capture(fieldSurface)), "");
            EXPECT_EQ(Difference(display, reader_test::Capture(panelDisplaySurface)), "");
        }
    }
}

}  // namespace
