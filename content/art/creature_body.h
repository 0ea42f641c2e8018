// The body model the creature frames are drawn with. Coordinates are
// relative to the frame's hot spot (the middle of the feet, y grows
// downwards), for a creature facing right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/art/art.h"

namespace art::creature {

// The creature colours, 216..223.
constexpr uint8_t INK = 216;         // eyes, mouth, charred body
constexpr uint8_t SKIN = 217;
constexpr uint8_t HOOD = 218;        // the pointed hood; also umbrella panels, bricks
constexpr uint8_t HOOD_LIGHT = 219;
constexpr uint8_t TUNIC = 220;
constexpr uint8_t TUNIC_DARK = 221;  // sleeves and trousers
constexpr uint8_t BOOT = 222;        // boots, and wood: pick shaft, umbrella stick
constexpr uint8_t METAL = 223;       // pick head, umbrella tip, smoke
// Shared colours used for effects.
constexpr uint8_t WHITE = 255;
constexpr uint8_t FLAME_RED = 250;
constexpr uint8_t FLAME_ORANGE = 251;
constexpr uint8_t FLAME_YELLOW = 252;

struct Pt {
    int x, y;
};
constexpr Pt NONE{99, 99};  // no elbow or knee: a straight limb

enum Side { BACK = 0, FRONT = 1 };  // the far and the near arm or leg
enum Head { HEAD_SIDE, HEAD_UP, HEAD_DOWN, HEAD_GRIT, HEAD_FRONT, HEAD_BLINK, HEAD_SCREAM,
           HEAD_BACK };
enum Tip { TIP_NONE, TIP_BACK, TIP_LOW, TIP_UP };  // where the hood's point hangs
enum Tint { GLOW_WHITE, GLOW_YELLOW, CHAR_HALF, CHAR_BLACK };

struct Pose {
    Pt body{0, 0};            // shift of torso and head (hips follow)
    Pt headShift{0, 0};       // the head's own extra shift
    Head head = HEAD_SIDE;
    Tip tip = TIP_BACK;
    bool front = false;       // facing the player instead of sideways
    bool shrug = false;       // shoulders drawn up round the chin
    Pt hand[2] = {{-1, -3}, {1, -3}};
    Pt elbow[2] = {NONE, NONE};
    Pt foot[2] = {{-1, 0}, {1, 0}};
    Pt knee[2] = {NONE, NONE};
};

// Draws into one frame's canvas around its hot spot.
class Fig {
public:
    Fig(Canvas& canvas, int hotX, int hotY) : canvas_(&canvas), hx_(hotX), hy_(hotY) {}

    void Dot(int x, int y, uint8_t colour);
    void Line(Pt a, Pt b, uint8_t colour);
    // Hand-painted rows with the fixed letters k s h l t d b m w (the
    // colours above, in that order); '.' leaves the pixel as it is.
    void Rows(int x, int y, const std::vector<std::string>& rows);
    // Maps every creature colour already drawn to a tint.
    void Recolour(Tint tint);
    // The same frame, but nothing is drawn below row `lastRow`.
    Fig Clipped(int lastRow) const;
    // Draws the pose scaled down to eighths/8 about the hot spot; faint
    // leaves out every other pixel.
    void Shrunk(const Pose& pose, int eighths, bool faint);

private:
    Canvas* canvas_;
    int hx_, hy_;
    int lastRow_ = 1 << 20;
};

void DrawBody(Fig& f, const Pose& pose);

}  // namespace art::creature
