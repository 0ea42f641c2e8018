// The in-game panel (frame 71) with its button icons, the selection box
// drawn over a chosen button, the minimap's view marker, and the little
// figure that the icons and pictures share.
//
// Panel layout (panel coordinates, 320 x 40):
//   rows 0..14     the text line: CLEAR, the game writes names and counts at y 5;
//   rows 15..39    thirteen 16-pixel buttons at x 0..207; the game draws two
//                  small digits at (button x + 4, 17), so rows 17..22 of each
//                  button stay plain face; the icon sits at rows 24..37;
//   x 208..319     a plate holding the minimap well: the map itself at
//                  216..311 x 17..36, its frame 213..315 x 16..38.
#include <string>
#include <vector>

#include "content/art/interface_common.h"

namespace art::ui {

namespace {

const char* kLegend =
    "o=230,w=231,b=232,g=235,s=234,r=235,n=236,y=237,k=238,t=239,e=240,d=228,l=227,f=226,"
    "h=242,x=6";

using Icon = std::vector<std::string>;

// 14 x 14 icons, drawn at button columns 1..14 and panel rows 24..37.
const Icon kRateDown = {
    "..............", "..............", "..............", "..............",
    "..............", "..oooooooooo..", "..owwwwwwwwo..", "..owwwwwwwwo..",
    "..oooooooooo..", "..............", "..............", "..............",
    "..............", "..............",
};
const Icon kRateUp = {
    "..............", "..............", ".....oooo.....", ".....owwo.....",
    ".....owwo.....", "..oooowwoooo..", "..owwwwwwwwo..", "..owwwwwwwwo..",
    "..oooowwoooo..", ".....owwo.....", ".....owwo.....", ".....oooo.....",
    "..............", "..............",
};
const Icon kClimber = {
    "..........ttkt", ".......ss.ttkt", "......ggs.kkkk", ".....gggs.tktt",
    ".....gsso.tktt", "......ssb.kkkk", "......bbbsttkt", "......bbb.ttkt",
    "......bb..kkkk", "......b.b.tktt", ".....b...bsktt", ".....k....kkkk",
    "..........ttkt", "..........ttkt",
};
const Icon kFloater = {
    "....oooooo....", "..oorwrwrroo..", ".orrwwrrwwrro.", "orrrwwrrwwrrro",
    "oooooooeoooooo", ".......e......", ".......e......", "......se......",
    ".....ggs......", ".....gss......", "......bb......", ".....bbbb.....",
    "......bb......", "......b.b.....",
};
const Icon kExploder = {
    "..........y...", "........y.n.y.", ".........nyn..", "........onoy..",
    ".......ko.....", "....oookoo....", "..ooooooooo...", ".ooweooooooo..",
    ".oweoooooooo..", ".oeooooooooo..", ".ooooooooooo..", ".ooooooooooo..",
    "..ooooooooo...", "....ooooo.....",
};
const Icon kBlocker = {
    "..............", ".....gggg.....", "....gggggg....", "....gssssg....",
    ".....ssss.....", "......ss......", "ssbbbbbbbbbbss", "....bbbbbb....",
    ".....bbbb.....", ".....bbbb.....", ".....b..b.....", ".....b..b.....",
    "....kk..kk....", "..............",
};
const Icon kBuilder = {
    "..........gg..", ".........ggss.", "..........ss..", ".........bbbs.",
    "..........bb..", "..........b.b.", ".......kttttk.", "..............",
    ".....kttttk...", "..............", "...kttttk.....", "..............",
    ".kttttk.......", "..............",
};
const Icon kBasher = {
    "......okkkkkko", "......okttkkto", "..gg..oktkktko", ".gsso.xxxxxxxx",
    "..bb.sxxxxxxxx", ".bbbbwxxxxxxxx", "..bb..xxxxxxxx", "..bb..xxxxxxxx",
    ".b..b.xxxxxxxx", "......xxxxxxxx", "kkkkkkkkkkkkkk", "kttkkttkkttkkt",
    "tkkttkkttkkttk", "kkkkkkkkkkkkkk",
};
const Icon kMiner = {
    "....ee........", "...eooe.......", "..e..ok.......", "......ok......",
    ".......ok.....", "........ok....", ".........ok...", "kkkkkkkkkkok..",
    "ktttkxxxxxxokk", "kkkkkkxxxxxxok", "ktkttkkxxxxxxk", "kkkkkkkkxxxxxx",
    "ktkkttkkkxxxxx", "kkkkkkkkkkxxxx",
};
const Icon kDigger = {
    ".....ookoo....", ".....oookoo...", "........ko....", "........ko....",
    "........ko....", ".......eeee...", ".......eeee...", "kkkkkk.eeee.kk",
    "ktttkk.eeee.tk", "kkkkkkxxeexxkk", "kktkkkxxxxxxtk", "kkkkkkxxxxxxkk",
    "ktkkttxxxxxxkk", "kkkkkkxxxxxxtk",
};
const Icon kPause = {
    "..............", "..............", "...oooo.oooo..", "...owwo.owwo..",
    "...owwo.owwo..", "...owwo.owwo..", "...owwo.owwo..", "...owwo.owwo..",
    "...owwo.owwo..", "...owwo.owwo..", "...owwo.owwo..", "...oooo.oooo..",
    "..............", "..............",
};
const Icon kNuke = {
    "....nnnnnn....", "..nnyyyyyynn..", ".nyyywwwwyyyn.", ".nyywwwwwwyyn.",
    "..nnyyyyyynn..", "....rnyynr....", ".....nyyn.....", ".....nyyn.....",
    ".....nyyn.....", "....rnyynr....", "...rnnyynnr...", "..rrnnnnnnrr..",
    ".eerrrrrrrrree", "eeeeeeeeeeeeee",
};
const Icon kFastForward = {
    "..............", "..............", "..oo....oo....", "..owo...owo...",
    "..owwo..owwo..", "..owwwo.owwwo.", "..owwwwoowwwwo", "..owwwwoowwwwo",
    "..owwwo.owwwo.", "..owwo..owwo..", "..owo...owo...", "..oo....oo....",
    "..............", "..............",
};

const Icon* const kIcons[13] = {&kRateDown, &kRateUp,  &kClimber, &kFloater, &kExploder,
                                &kBlocker,  &kBuilder, &kBasher,  &kMiner,   &kDigger,
                                &kPause,    &kNuke,    &kFastForward};

void DrawButton(Canvas& canvas, int left, const Icon& icon) {
    const int top = 15, bottom = 39, right = left + 15;
    canvas.Fill(left, top, right, bottom, FACE);
    canvas.Fill(left, top, right - 1, top, LIGHT);
    canvas.Fill(left, top, left, bottom - 1, LIGHT);
    canvas.Fill(left + 1, bottom, right, bottom, DARK);
    canvas.Fill(right, top + 1, right, bottom, DARK);
    canvas.Paint(left + 1, 24, icon, kLegend);
}

}  // namespace

void DrawPanelFrame(Canvas& canvas) {
    // Text line: the text background, with a thin rule along the top edge
    // where the panel meets the field.
    canvas.Fill(0, 0, PANEL_W - 1, 14, CLEAR);
    canvas.Fill(0, 0, PANEL_W - 1, 0, PLATE);
    for (int b = 0; b < 13; ++b) {
        DrawButton(canvas, 16 * b, *kIcons[b]);
    }
    // The plate from the gap (x 208) to the right edge.
    canvas.Fill(208, 15, 319, 39, PLATE);
    canvas.Fill(208, 15, 319, 15, LIGHT);
    canvas.Fill(208, 15, 208, 39, LIGHT);
    canvas.Fill(209, 39, 319, 39, DARK);
    // The minimap well, sunk into the plate: dark rim above and left, light
    // rim below and right, a black border of three columns beside the map
    // and one row above and below it (the view marker is drawn over that
    // border), and the map area itself, which the level fills in.
    canvas.Fill(213, 16, 315, 38, OUTLINE);
    canvas.Fill(213, 16, 315, 16, DARK);
    canvas.Fill(213, 16, 213, 38, DARK);
    canvas.Fill(214, 38, 315, 38, LIGHT);
    canvas.Fill(315, 17, 315, 38, LIGHT);
    canvas.Fill(216, 17, 311, 36, EMPTY);
}

void DrawSelectionBox(Canvas& canvas) {
    // A bright ring round the button's edge with thicker corners; the inside
    // stays CLEAR so the icon and the numbers show through.
    canvas.Fill(0, 0, BOX_W - 1, 0, HILITE);
    canvas.Fill(0, BOX_H - 1, BOX_W - 1, BOX_H - 1, HILITE);
    canvas.Fill(0, 0, 0, BOX_H - 1, HILITE);
    canvas.Fill(BOX_W - 1, 0, BOX_W - 1, BOX_H - 1, HILITE);
    canvas.Fill(1, 1, 2, 1, HILITE);
    canvas.Set(1, 2, HILITE);
    canvas.Fill(BOX_W - 3, 1, BOX_W - 2, 1, HILITE);
    canvas.Set(BOX_W - 2, 2, HILITE);
    canvas.Fill(1, BOX_H - 2, 2, BOX_H - 2, HILITE);
    canvas.Set(1, BOX_H - 3, HILITE);
    canvas.Fill(BOX_W - 3, BOX_H - 2, BOX_W - 2, BOX_H - 2, HILITE);
    canvas.Set(BOX_W - 2, BOX_H - 3, HILITE);
}

void DrawViewMarker(int frame, Canvas& canvas) {
    // Drawn with its top-left corner (the hot spot) at (scroll x / 10 + 215,
    // 16) on the panel: the hollow inside is exactly the 32 x 20 minimap
    // pixels of the 320-pixel view, the outline lies on the map's border.
    // The three frames are shown in turn, so the dashes march round.
    const int phase = frame - VIEW_MARKER_FIRST;
    int i = 0;
    auto dash = [&](int x, int y) {
        canvas.Set(x, y, (i + phase) % 3 == 0 ? GREY : HILITE);
        ++i;
    };
    const int w = VIEW_MARKER_W, h = VIEW_MARKER_H;
    for (int x = 0; x < w - 1; ++x) dash(x, 0);
    for (int y = 0; y < h - 1; ++y) dash(w - 1, y);
    for (int x = w - 1; x > 0; --x) dash(x, h - 1);
    for (int y = h - 1; y > 0; --y) dash(0, y);
}

void DrawFigure(Canvas& canvas, int x, int feetY, bool facingLeft) {
    static const std::vector<std::string> kFigure = {
        ".gg..", "gggs.", "gsss.", ".ss..", ".bbb.", "bbbbs", ".bbb.", ".b.b.", ".k..k",
    };
    Canvas figure(5, 9);
    figure.Paint(0, 0, kFigure, kLegend);
    canvas.Stamp(x, feetY - 8, figure, facingLeft);
}

}  // namespace art::ui
