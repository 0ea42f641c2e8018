// Font, digits, pointer, panel, cut shapes, bricks, selection box,
// explosion, minimap frames, and the menu and screen pictures: the palette
// entries they use and which module draws which frame.
#include <stdexcept>
#include <string>

#include "content/art/art.h"
#include "content/art/interface_common.h"

namespace art {

// Writes just the entries the interface art owns, 200..215, 224..240, 242, 247 and 248, and leaves
// the rest of the palette as it was. A colour constant added in interface_common.h needs a line
// here too, or its pixels show whatever the entry held before.
void AddInterfaceColours(Rgb palette[256]) {
    using namespace ui;
    palette[INK] = {240, 236, 216};
    palette[SHADOW] = {4, 4, 12};
    palette[FACE] = {80, 90, 118};
    palette[LIGHT] = {148, 158, 188};
    palette[DARK] = {34, 38, 56};
    palette[PLATE] = {54, 60, 82};
    palette[OUTLINE] = {14, 14, 22};
    palette[WHITE] = {248, 248, 248};
    palette[TUNIC] = {64, 196, 146};
    palette[GREEN] = {92, 212, 72};
    palette[SKIN] = {244, 196, 156};
    palette[RED] = {216, 44, 36};
    palette[ORANGE] = {248, 144, 28};
    palette[YELLOW] = {252, 228, 64};
    palette[BROWN] = {140, 86, 44};
    palette[TAN] = {212, 168, 104};
    palette[GREY] = {164, 164, 172};
    palette[HILITE] = {255, 244, 140};
    palette[DEEP_RED] = {132, 24, 20};
    palette[MORTAR] = {120, 80, 44};

    // The five night sky entries are set by index because only the two ends, NIGHT_0 and NIGHT_4,
    // have names. They must keep getting lighter from 200 to 204.
    palette[200] = {6, 8, 26};
    palette[201] = {12, 14, 40};
    palette[202] = {20, 20, 54};
    palette[203] = {30, 26, 68};
    palette[204] = {44, 36, 84};
    palette[HILL_DARK] = {18, 40, 26};
    palette[HILL_MID] = {36, 76, 40};
    palette[HILL_LIGHT] = {68, 124, 56};
    palette[EARTH] = {52, 34, 22};
    palette[EARTH_LIGHT] = {104, 70, 40};
    palette[TITLE_TOP] = {255, 232, 96};
    palette[TITLE_MID] = {252, 156, 36};
    palette[TITLE_LOW] = {212, 60, 28};
    palette[TARGET_FACE] = {38, 62, 118};
    palette[TARGET_LIGHT] = {96, 132, 196};
    palette[TARGET_DARK] = {14, 24, 60};
}

namespace {

// A run of frames that share one size. Both ends are inclusive, so {BASH_FIRST, 66} covers the
// four frames 63..66.
struct FrameSize {
    int first, last, width, height;
};

// The size of every frame the interface art draws; the catalogue
// (content/catalogue/interface.cat) lists the same.
constexpr FrameSize kSizes[] = {
    {ui::SMALL_DIGIT_FIRST, 9, ui::SMALL_DIGIT_W, ui::SMALL_DIGIT_H},
    {ui::LARGE_DIGIT_FIRST, 19, ui::GLYPH_W, ui::GLYPH_H},
    {ui::COUNTDOWN_FIRST, 24, ui::COUNTDOWN_W, ui::COUNTDOWN_H},
    {ui::LETTER_FIRST, 56, ui::GLYPH_W, ui::GLYPH_H},
    {ui::POINTER, ui::POINTER_HOVER, ui::POINTER_W, ui::POINTER_H},
    {ui::DIG_SHAPE, ui::DIG_SHAPE, ui::DIG_W, ui::DIG_H},
    {ui::CRATER, ui::CRATER, ui::CRATER_W, ui::CRATER_H},
    {ui::BASH_FIRST, 66, ui::BASH_W, ui::BASH_H},
    {ui::MINE_FIRST, 68, ui::MINE_W, ui::MINE_H},
    {ui::BRICK, ui::WARNING_BRICK, ui::BRICK_W, ui::BRICK_H},
    {ui::PANEL, ui::PANEL, ui::PANEL_W, ui::PANEL_H},
    {ui::SELECTION_BOX, ui::SELECTION_BOX, ui::BOX_W, ui::BOX_H},
    {ui::EXPLOSION_FIRST, 380, ui::EXPLOSION_W, ui::EXPLOSION_H},
    {ui::VIEW_MARKER_FIRST, 383, ui::VIEW_MARKER_W, ui::VIEW_MARKER_H},
    {ui::ARROW, ui::ARROW, ui::ARROW_W, ui::ARROW_H},
};

// The ranges don't overlap, so the first match is the only one and the table's order is free. Null
// means the frame lies in a gap, such as 59, 60 or 72..375, or outside the table. The pointer
// refers to the constant table and stays valid.
const FrameSize* SizeOf(int frame) {
    for (const FrameSize& s : kSizes) {
        if (frame >= s.first && frame <= s.last) return &s;
    }
    return nullptr;
}

}  // namespace

// Returns false with the canvas untouched when the frame has no entry in kSizes, which lets
// DrawFrame go on to the next drawer. A new frame therefore needs a size entry as well as a branch
// below.
bool DrawInterfaceFrame(int frame, int set, Canvas& canvas) {
    const FrameSize* size = SizeOf(frame);
    if (size == nullptr) return false;
    // Checked before anything is drawn, and the match must be exact: frame 63 needs a 12 x 10
    // canvas. A mismatch throws instead of returning false, since false would pass the frame on to
    // the other drawers.
    if (canvas.Width() != size->width || canvas.Height() != size->height) {
        throw std::runtime_error("interface frame " + std::to_string(frame) + ": canvas is " +
                                 std::to_string(canvas.Width()) + " x " +
                                 std::to_string(canvas.Height()) + ", the art is " +
                                 std::to_string(size->width) + " x " +
                                 std::to_string(size->height));
    }
    using namespace ui;
    // The tests from here on are loose because SizeOf has already turned away negative numbers and
    // gaps; their order matters.
    if (frame <= 19 || (frame >= LETTER_FIRST && frame <= 56)) {
        DrawFontFrame(frame, canvas);
    } else if (frame < LETTER_FIRST) {
        // Just 20..24 get here, as 0..19 were taken above and letters start at 25.
        DrawCountdownFrame(frame, canvas);
    } else if (frame == POINTER || frame == POINTER_HOVER || frame == ARROW) {
        // ARROW is 384, far from the pointers, and has to be caught here or it would fall through
        // to the view markers.
        DrawPointerFrame(frame, canvas);
    } else if (frame >= DIG_SHAPE && frame <= 68) {
        DrawCutFrame(frame, canvas);
    } else if (frame == BRICK || frame == WARNING_BRICK) {
        DrawBrickFrame(frame, canvas);
    } else if (frame == PANEL) {
        DrawPanelFrame(canvas);
    } else if (frame == SELECTION_BOX) {
        DrawSelectionBox(canvas);
    } else if (frame >= EXPLOSION_FIRST && frame <= 380) {
        DrawExplosionFrame(frame, canvas);
    } else {
        // What remains is 381..383. Any frame added to kSizes without its own branch could end up
        // here too.
        DrawViewMarker(frame, canvas);
    }
    return true;
}

}  // namespace art
