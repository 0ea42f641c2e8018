// The creatures: every animation frame 158..375, drawn from a small body
// model (hooded head, tunic, arms and legs posed frame by frame) with a few
// hand-painted heads and effects. Frames face right; the game mirrors them
// for creatures that face left. A frame's hot spot is the creature's
// position: the feet's row, at the body's centre column, so the ground it
// stands on is the row below.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "content/art/art.h"
#include "content/art/creature_body.h"

namespace art {

void AddCreatureColours(Rgb palette[256]) {
    using namespace creature;
    palette[INK] = {30, 18, 38};
    palette[SKIN] = {250, 206, 166};
    palette[HOOD] = {226, 58, 42};
    palette[HOOD_LIGHT] = {255, 152, 84};
    palette[TUNIC] = {70, 204, 150};
    palette[TUNIC_DARK] = {30, 122, 112};
    palette[BOOT] = {126, 74, 38};
    palette[METAL] = {172, 180, 200};
}

namespace creature {
namespace {

// ---- walking, falling, climbing and floating ------------------------------

// Eight frames, one pixel of progress each: a foot stays planted (sliding
// back one pixel a frame under the moving body) for five frames and swings
// forward over three.
void Walker(Fig& f, int k) {
    static const int footX[8] = {2, 1, 0, -1, -2, -1, 0, 1};
    static const bool planted[8] = {true, true, true, true, true, false, false, false};
    Pose p;
    int a = k, b = (k + 4) % 8;
    p.foot[FRONT] = {footX[a], planted[a] ? 0 : -1};
    p.foot[BACK] = {footX[b], planted[b] ? 0 : -1};
    // arms swing against the legs
    static const int handX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    p.hand[FRONT] = {handX[a], -3};
    p.hand[BACK] = {-handX[a], -3};
    p.tip = (k % 4 == 2) ? TIP_LOW : TIP_BACK;
    DrawBody(f, p);
}

// Arms thrown up, legs kicking, hood tip blown upwards.
void Faller(Fig& f, int k) {
    static const int up[4][2] = {{-9, -10}, {-10, -9}, {-9, -8}, {-8, -9}};
    static const int kick[4][2] = {{-1, 1}, {-2, 1}, {-1, 2}, {-2, 2}};
    Pose p;
    p.hand[BACK] = {-3, up[k][0]};
    p.hand[FRONT] = {3, up[k][1]};
    p.elbow[BACK] = {-2, -7};
    p.elbow[FRONT] = {2, -7};
    p.foot[BACK] = {kick[k][0], k % 2 ? -1 : 0};
    p.foot[FRONT] = {kick[k][1], k % 2 ? 0 : -1};
    p.head = HEAD_UP;
    p.tip = TIP_UP;
    DrawBody(f, p);
}

// Pressed against a wall on its right (the wall starts at column +1): the
// lead hand reaches up over four frames, then holds while the body rises a
// pixel a frame, so that hand stays fixed on the wall.
void Climber(Fig& f, int k) {
    static const int lead[8] = {-7, -8, -9, -10, -9, -8, -7, -6};
    static const int other[8] = {-5, -5, -6, -6, -7, -8, -8, -7};
    Pose p;
    p.body = {-2, 0};
    p.headShift = {-1, 0};  // leaves the wall column to the hands
    p.head = HEAD_UP;
    p.tip = k < 4 ? TIP_BACK : TIP_LOW;
    p.hand[FRONT] = {0, lead[k]};
    p.elbow[FRONT] = {-1, lead[k] + 2};
    p.hand[BACK] = {0, other[k]};
    p.elbow[BACK] = {-1, other[k] + 2};
    // The near foot is drawn up while the hands reach, then pushes, staying
    // put on the wall as the body rises; the far toe scrapes along below.
    static const int push[8] = {-1, -2, -3, -3, -2, -1, 0, 0};
    p.foot[FRONT] = {0, push[k]};
    p.knee[FRONT] = {-1, push[k] - 1 < -2 ? push[k] - 1 : -2};
    p.foot[BACK] = {0, 0};
    DrawBody(f, p);
}

// Over the top: it starts hanging below the ledge (the climber's position
// is one column left and seven rows down) and ends standing on it.
void Hopper(Fig& f, int k) {
    Pose p;
    switch (k) {
    case 0:  // hanging, hands on the ledge
        p.body = {-3, 6};
        p.headShift = {-1, 0};
        p.head = HEAD_UP;
        p.hand[FRONT] = {0, 0};
        p.hand[BACK] = {-1, 0};
        p.elbow[FRONT] = {-1, 1};
        p.elbow[BACK] = {-2, 1};
        p.foot[FRONT] = {-1, 7};
        p.foot[BACK] = {-2, 6};
        break;
    case 1:  // pulls up, chin at the ledge
        p.body = {-2, 4};
        p.head = HEAD_UP;
        p.hand[FRONT] = {1, 0};
        p.hand[BACK] = {0, 0};
        p.foot[FRONT] = {-1, 5};
        p.knee[FRONT] = {-1, 3};
        p.foot[BACK] = {-3, 4};
        break;
    case 2:  // chest over the edge
        p.body = {-1, 3};
        p.head = HEAD_SIDE;
        p.hand[FRONT] = {2, 0};
        p.hand[BACK] = {1, 0};
        p.elbow[FRONT] = {1, -1};
        p.foot[FRONT] = {-2, 3};
        p.knee[FRONT] = {-1, 2};
        p.foot[BACK] = {-3, 4};
        break;
    case 3:  // a knee up onto the top
        p.body = {-1, 2};
        p.head = HEAD_SIDE;
        p.hand[FRONT] = {2, 0};
        p.hand[BACK] = {1, 0};
        p.foot[FRONT] = {-1, 0};
        p.knee[FRONT] = {0, 0};
        p.foot[BACK] = {-3, 3};
        break;
    case 4:  // kneeling on the edge
        p.body = {0, 1};
        p.head = HEAD_SIDE;
        p.hand[FRONT] = {2, 0};
        p.hand[BACK] = {1, 0};
        p.foot[FRONT] = {1, 0};
        p.knee[FRONT] = {1, -1};
        p.foot[BACK] = {-2, 1};
        p.knee[BACK] = {-1, 0};
        break;
    case 5:  // crouching
        p.body = {0, 1};
        p.head = HEAD_SIDE;
        p.hand[FRONT] = {2, -2};
        p.hand[BACK] = {-1, -2};
        p.foot[FRONT] = {1, 0};
        p.knee[FRONT] = {2, -1};
        p.foot[BACK] = {-1, 0};
        p.knee[BACK] = {0, -1};
        break;
    case 6:  // rising
        p.body = {0, 0};
        p.hand[FRONT] = {1, -3};
        p.hand[BACK] = {-1, -3};
        p.foot[FRONT] = {1, 0};
        p.foot[BACK] = {-1, 0};
        break;
    default:  // standing, ready to walk
        p.foot[FRONT] = {1, 0};
        p.foot[BACK] = {-1, 0};
        break;
    }
    p.tip = TIP_BACK;
    DrawBody(f, p);
}

// Umbrella, from furled (open = 0) to fully open (open = 3), with the rim
// of the canopy on row `rimY` above its shaft column cx; a tilt of -1 or +1
// leans the canopy that way: that side of the rim droops a pixel and the
// other side's tip lifts.
void Umbrella(Fig& f, int cx, int rimY, int open, int tilt) {
    static const std::vector<std::string> canopy[4] = {
        {"m", "h", "l", "h", "b"},
        {"..m..", ".hlh.", ".hlh.", "hhlhh", "....."},
        {"....m....", "...hlh...", ".hhhlhhh.", "lhhhlhhhl", "........."},
        {"......m......", "....hlllh....", "..hhhlllhhh..", ".lhhhlllhhhl.", "llhhhlllhhhll"},
    };
    const std::vector<std::string>& rows = canopy[open];
    int half = static_cast<int>(rows[0].size()) / 2;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            char ch = rows[r][c];
            if (ch == '.') continue;
            int dx = c - half;
            int side = dx * tilt;  // > 0 on the drooping side, < 0 on the other
            if (tilt != 0 && r == 4 && side <= -half + 1) continue;  // lifted tip
            int drop = (tilt != 0 && r >= 2 && side >= half - 2) ? 1 : 0;
            f.Rows(cx + dx, rimY - 4 + r + drop, {std::string(1, ch)});
        }
    }
    f.Line({cx, rimY + 1}, {cx, rimY + 3}, BOOT);  // the shaft down to the hand
}

// Frames of the umbrella opening; the creature hangs from the handle.
void Whipper(Fig& f, int k) {
    Pose p;
    p.hand[FRONT] = {1, -11};
    p.elbow[FRONT] = {1, -8};
    p.hand[BACK] = {-2, k < 2 ? -8 : -4};
    p.elbow[BACK] = {-2, -6};
    p.foot[FRONT] = {1, k % 2 ? -1 : 0};
    p.foot[BACK] = {-1, k % 2 ? 0 : -1};
    p.head = HEAD_UP;
    p.tip = TIP_UP;
    Umbrella(f, 1, -14, k, 0);
    DrawBody(f, p);
}

// Swinging gently under the open umbrella: frames 0 and 3 are the ends of
// the swing, the body hanging to the opposite side of the canopy's tilt.
void Floater(Fig& f, int k) {
    static const int tilt[4] = {-1, -1, 1, 1};
    static const int sway[4] = {1, 0, 0, -1};
    static const int legs[4] = {2, 1, -1, -2};
    Pose p;
    p.body = {sway[k], 0};
    p.hand[FRONT] = {1, -11};
    p.elbow[FRONT] = {1 + (sway[k] > 0 ? 1 : 0), -8};
    p.hand[BACK] = {sway[k] - 2, -4};
    p.foot[FRONT] = {sway[k] + 1 - (legs[k] > 1 ? 1 : 0), 0};
    p.foot[BACK] = {sway[k] - 1 - (legs[k] < -1 ? 1 : 0), legs[k] > 0 ? -1 : 0};
    p.tip = TIP_BACK;
    Umbrella(f, 1, -14, 3, tilt[k] * (k == 0 || k == 3 ? 1 : 0));
    DrawBody(f, p);
}

// ---- building, shrugging and blocking ---------------------------------------

// Crouches, takes a brick from its satchel, sets it down ahead at its feet
// (the brick is laid in the tenth frame, columns +1..+6) and straightens
// up, then shuffles one foot onto the new brick.
void Builder(Fig& f, int k) {
    Pose p;
    p.head = HEAD_DOWN;
    p.tip = TIP_BACK;
    p.foot[FRONT] = {1, 0};
    p.foot[BACK] = {-1, 0};
    Pt brick = NONE;  // the brick in hand, if any
    if (k <= 2) {  // reaching back into the satchel
        p.hand[FRONT] = {-1 - k / 2, -3};
        p.hand[BACK] = {-2, -3};
        p.head = k == 0 ? HEAD_SIDE : HEAD_DOWN;
    } else if (k <= 5) {  // brick in hand, kneeling down
        int d = k - 2;  // 1..3
        p.body = {0, d > 2 ? 2 : d};
        p.foot[FRONT] = {2, 0};
        p.knee[FRONT] = {2, -2 + (d > 1 ? 1 : 0)};
        p.foot[BACK] = {-2, 0};
        p.knee[BACK] = {-1, -1};
        p.hand[FRONT] = {1 + d, -3 + d};
        p.hand[BACK] = {d - 1, -2 + d};
        brick = {p.hand[FRONT].x, p.hand[FRONT].y};
    } else if (k <= 9) {  // setting the brick down
        p.body = {0, 2};
        p.foot[FRONT] = {2, 0};
        p.knee[FRONT] = {2, -1};
        p.foot[BACK] = {-2, 0};
        p.knee[BACK] = {-1, -1};
        // Lowered into place, then pressed down.
        int hx = k == 8 ? 4 : 3, hy = k == 6 ? -2 : -1;
        p.hand[FRONT] = {hx, hy};
        p.hand[BACK] = {hx - 2, hy};
        brick = {1, k == 6 ? -1 : 0};
    } else if (k <= 12) {  // standing up again
        int d = 12 - k;  // 2..0
        p.body = {0, d};
        p.foot[FRONT] = {2, 0};
        p.knee[FRONT] = {2, -1};
        p.foot[BACK] = {-1, 0};
        p.hand[FRONT] = {2, -3 + d};
        p.hand[BACK] = {0, -3 + d};
        if (d == 0) p.knee[FRONT] = NONE;
        p.head = HEAD_SIDE;
    } else {  // a step up onto the brick
        int d = k - 12;  // 1..3
        p.head = HEAD_SIDE;
        p.foot[FRONT] = {2, -1};
        p.knee[FRONT] = {2, -2};
        p.foot[BACK] = {d == 3 ? 0 : -1, 0};
        p.body = {d == 3 ? 1 : 0, d == 2 ? -1 : 0};
        p.hand[FRONT] = {1, -3};
        p.hand[BACK] = {-1, -3};
    }
    if (brick.x != NONE.x) {
        // A brick as long as the ones it lays, held at its near end.
        int x0 = k <= 5 ? brick.x - 1 : brick.x;
        int len = k <= 5 ? 3 : 6;
        for (int i = 0; i < len; ++i) f.Dot(x0 + i, brick.y, i == 0 || i == len - 1 ? BOOT : SKIN);
    }
    DrawBody(f, p);
}

// A shrug: shoulders up, palms up and out, a tilt of the head, back down.
void Shrugger(Fig& f, int k) {
    static const int lift[8] = {0, 1, 2, 2, 2, 2, 1, 0};
    int l = lift[k];
    Pose p;
    p.front = true;
    p.head = HEAD_FRONT;
    p.foot[FRONT] = {1, 0};
    p.foot[BACK] = {-1, 0};
    p.hand[FRONT] = {1 + l, -3 - l};
    p.hand[BACK] = {-1 - l, -3 - l};
    if (l) {
        p.elbow[FRONT] = {2, -3};
        p.elbow[BACK] = {-2, -3};
    }
    p.headShift = {k >= 3 && k <= 4 ? 1 : 0, l >= 2 ? 1 : 0};
    p.shrug = l >= 2;
    DrawBody(f, p);
}

// Arms out, feet apart, facing the player; now and then it taps a foot,
// flaps its arms or blinks.
void Blocker(Fig& f, int k) {
    Pose p;
    p.front = true;
    p.head = (k % 8 == 5) ? HEAD_BLINK : HEAD_FRONT;
    p.foot[FRONT] = {2, 0};
    p.foot[BACK] = {-2, 0};
    int flap = (k >= 8 && k <= 11) ? ((k % 2) ? -1 : 1) : 0;
    p.hand[FRONT] = {5, -5 + (flap > 0 ? -1 : 0)};
    p.hand[BACK] = {-5, -5 + (flap < 0 ? -1 : 0)};
    if (k == 2 || k == 3) p.foot[FRONT] = {2, -1};  // tapping a foot
    if (k == 14) p.foot[BACK] = {-2, -1};
    DrawBody(f, p);
}

// ---- digging, bashing and mining ----------------------------------------------

// Squatting and bent over, clawing at the ground between its feet with
// one hand and then the other; the near hand strikes on the first frame of
// each half (the two cuts), and clods fly back over its shoulder.
void Digger(Fig& f, int k) {
    static const Pt reach[8] = {{3, 0},  {3, -2}, {2, -4}, {1, -5},
                                {0, -4}, {1, -3}, {2, -2}, {3, -1}};
    int s = k % 8;
    Pose p;
    p.body = {1, 1};
    p.headShift = {1, 1};
    p.head = HEAD_DOWN;
    p.tip = s >= 2 && s <= 4 ? TIP_UP : TIP_BACK;
    p.foot[FRONT] = {2, 0};
    p.knee[FRONT] = {3, -2};
    p.foot[BACK] = {-2, 0};
    p.knee[BACK] = {-1, -2};
    p.hand[FRONT] = reach[s];
    p.hand[BACK] = reach[(s + 4) % 8];
    p.hand[BACK].x -= 1;
    DrawBody(f, p);
    if (s >= 1 && s <= 3) {  // clods thrown back
        f.Dot(1 - s * 2, -2 - s, BOOT);
        f.Dot(-s * 2, -4 - s + (s == 3 ? 1 : 0), BOOT);
    }
}

// One stroke: wind up, a punch sweeping down through the four stamps (each
// cuts further ahead), recover, and a shuffle forward (the creature moves
// five pixels on the last frame). The second stroke uses the other fist.
void Basher(Fig& f, int k) {
    int s = k % 16;
    bool other = k >= 16;
    Pose p;
    p.head = HEAD_SIDE;
    p.tip = TIP_LOW;  // the tunnel is ten rows high: keep the hood inside it
    p.foot[FRONT] = {2, 0};
    p.foot[BACK] = {-2, 0};
    p.knee[FRONT] = {2, -1};
    // The punch: shoulder at (0,-5); fist positions of the stroke.
    static const Pt fist[16] = {{-3, -6}, {-4, -7}, {4, -8}, {5, -6}, {5, -3}, {4, -1},
                                {3, -2},  {2, -3},  {1, -3}, {1, -3}, {1, -3}, {1, -3},
                                {1, -3},  {1, -3},  {1, -3}, {0, -3}};
    static const Pt elbow[16] = {{-2, -5}, {-3, -6}, {2, -7}, {3, -6}, {3, -4}, {2, -3},
                                 NONE,     NONE,     NONE,     NONE,     NONE,     NONE,
                                 NONE,     NONE,     NONE,     NONE};
    static const int lean[16] = {-1, -1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, -1};
    int b = lean[s];
    p.body = {b, 0};
    int punch = other ? BACK : FRONT, rest = other ? FRONT : BACK;
    p.hand[punch] = {fist[s].x + b, fist[s].y};
    if (elbow[s].x != NONE.x) p.elbow[punch] = {elbow[s].x + b, elbow[s].y};
    p.hand[rest] = {b - 1, -4};
    if (s >= 12 && s <= 14) {  // stepping forward
        p.foot[FRONT] = {b + (s % 2 ? 2 : 1), s % 2 ? -1 : 0};
        p.foot[BACK] = {b - 2 + (s == 14 ? 1 : 0), 0};
        p.knee[FRONT] = NONE;
        p.hand[punch] = {b + 1, -3};
    }
    if (s == 15) {
        p.foot[FRONT] = {1, 0};
        p.foot[BACK] = {-2, 0};
        p.knee[FRONT] = NONE;
    }
    if (s >= 2 && s <= 5) p.head = HEAD_GRIT;
    DrawBody(f, p);
    if (s >= 2 && s <= 5) {  // the fist, two pixels wide as it lands
        Pt h = p.hand[punch];
        f.Dot(h.x + 1, h.y + (s == 5 ? -1 : 0), SKIN);
    }
}

// The pick: a shaft from the hands to a two-pronged head.
void Pick(Fig& f, Pt grip, Pt head, Pt prong) {
    f.Line(grip, head, BOOT);
    f.Line({head.x - prong.x, head.y - prong.y}, {head.x + prong.x, head.y + prong.y}, METAL);
}

// Swings the pick down ahead of its feet (the two stamps on frames 1 and 2),
// works it free, lifts it over its shoulder, and in the last six frames
// steps down the slope it has cut: four forward and two down, which the
// game then makes its new position.
void Miner(Fig& f, int k) {
    Pose p;
    p.head = HEAD_DOWN;
    p.tip = TIP_BACK;
    p.foot[FRONT] = {2, 0};
    p.knee[FRONT] = {2, -1};
    p.foot[BACK] = {-2, 0};
    Pt grip{2, -4}, head{5, -1}, prong{1, -1};
    Pt body{0, 0};
    if (k == 0) {  // coming down
        grip = {3, -5}; head = {6, -4}; prong = {0, 1};
    } else if (k == 1) {  // first strike
        grip = {3, -3}; head = {6, 0}; prong = {1, -1};
        p.body = {1, 1};
        p.head = HEAD_GRIT;
    } else if (k == 2) {  // second strike, deeper
        grip = {3, -2}; head = {5, 1}; prong = {1, -1};
        p.body = {1, 1};
        p.head = HEAD_GRIT;
    } else if (k <= 5) {  // working it free
        int d = k - 2;
        grip = {3 - (d > 2 ? 1 : 0), -3 - d}; head = {5, 1 - d}; prong = {1, -1};
        p.body = {d < 3 ? 1 : 0, d < 2 ? 1 : 0};
    } else if (k <= 17) {  // on the shoulder, waiting for the dust
        grip = {1, -4}; head = {-2, -9}; prong = {1, 1};
        if (k >= 10 && k <= 11) p.head = HEAD_SIDE;
        if (k >= 14) {  // lifting it back over the head
            int d = k - 13;  // 1..4
            grip = {1, -5 - (d > 2 ? 1 : 0)};
            head = {-3, -8 - (d > 1 ? 1 : 0)};
            prong = {1, 1};
            p.head = HEAD_UP;
        }
    } else {  // stepping down the slope: (1,0) .. (4,2)
        static const Pt step[6] = {{1, 0}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 2}};
        body = step[k - 18];
        grip = {1, -6}; head = {-2, -10}; prong = {1, 1};
        p.head = HEAD_UP;
        p.foot[FRONT] = {body.x + 2, body.y};
        p.foot[BACK] = {body.x - 2 + ((k % 2) ? 1 : 0), body.y - ((k % 2) ? 1 : 0)};
        p.knee[FRONT] = {body.x + 2, body.y - 1};
    }
    if (k >= 18) {
        p.body = body;
        grip = {grip.x + body.x, grip.y + body.y};
        head = {head.x + body.x, head.y + body.y};
    }
    p.hand[FRONT] = grip;
    p.hand[BACK] = {grip.x - 1, grip.y + 1};
    p.elbow[FRONT] = {p.body.x + 1, p.body.y - 4};
    // The pick lies behind the body when it is over the shoulder.
    bool behind = k >= 6;
    if (behind) Pick(f, grip, head, prong);
    DrawBody(f, p);
    if (!behind) Pick(f, grip, head, prong);
}

// ---- dying and leaving ----------------------------------------------------------

// Hands go to its head, it shakes with its mouth open, and in the last
// frames it flashes white-hot before it blows up.
void Screamer(Fig& f, int k) {
    Pose p;
    p.front = true;
    p.head = k < 2 ? HEAD_FRONT : HEAD_SCREAM;
    p.foot[FRONT] = {1, 0};
    p.foot[BACK] = {-1, 0};
    if (k < 2) {
        p.hand[FRONT] = {2, -4 - k * 2};
        p.hand[BACK] = {-2, -4 - k * 2};
    } else {
        p.hand[FRONT] = {2, -8};
        p.hand[BACK] = {-2, -8};
        p.elbow[FRONT] = {3, -6};
        p.elbow[BACK] = {-3, -6};
    }
    if (k >= 2) {
        int shake = (k % 2) ? 1 : -1;
        p.body.x = shake > 0 && k >= 6 ? 1 : 0;
        if (k >= 10 && k % 4 == 1) p.body.y = -1;  // hopping up and down
        p.hand[FRONT].x += p.body.x;
        p.hand[BACK].x += p.body.x;
        p.elbow[FRONT].x += p.body.x;
        p.elbow[BACK].x += p.body.x;
        if (k % 4 == 3) p.foot[FRONT].y = -1;
    }
    DrawBody(f, p);
    if (k >= 12) {  // glowing: the body turns yellow and white
        f.Recolour(k % 2 ? GLOW_WHITE : GLOW_YELLOW);
    }
}

// A fall too far: squashed flat, bits thrown out, settling into a puddle
// that soaks away.
void Splatter(Fig& f, int k) {
    if (k == 0) {  // squashed: a flattened body
        f.Rows(-3, -3, {".hhls.", "htttts", "bddddb"});
        return;
    }
    // Droplets fly out in low arcs over the first frames, then lie still.
    struct Drop { int vx; int up; uint8_t c; };
    static const Drop drops[8] = {{-7, 3, HOOD}, {7, 2, SKIN},       {-5, 4, TUNIC},
                                  {5, 4, HOOD_LIGHT}, {-3, 5, SKIN}, {3, 5, HOOD},
                                  {-6, 1, BOOT}, {6, 1, TUNIC_DARK}};
    int t = k < 8 ? k : 8;  // flight time, 1..8
    for (int i = 0; i < 8; ++i) {
        const Drop& d = drops[i];
        // x moves evenly, y follows a parabola that lands at t = 6.
        int x = d.vx * (t > 6 ? 6 : t) / 6;
        int y = t >= 6 ? 0 : -(d.up * t * (6 - t)) / 9;
        bool fading = k >= 12 && (i + k) % 3 == 0;
        if (k >= 14 && i % 2 == 0) fading = true;
        if (!fading) f.Dot(x, y, d.c);
    }
    // The puddle: spreads over the first frames, then dries up from the edges.
    static const int spread[16] = {0, 2, 3, 4, 4, 5, 5, 5, 5, 5, 5, 4, 4, 3, 2, 1};
    int w = spread[k];
    for (int dx = -w; dx <= w; ++dx) {
        uint8_t c = (dx + k) % 3 == 0 ? HOOD_LIGHT : HOOD;
        if (std::abs(dx) == w && w > 1) c = TUNIC_DARK;
        f.Dot(dx, 0, c);
    }
    if (k <= 9) {  // a heap in the middle
        int hw = k <= 4 ? 2 : 1;
        for (int dx = -hw; dx <= hw; ++dx) f.Dot(dx, -1, dx == 0 ? SKIN : TUNIC);
        if (k <= 4) f.Dot(0, -2, HOOD);
    }
}

// Sinking in water: the waterline is the row above the hot spot; the body
// slips under it, one arm waving, with splashes, and the last frames are
// only rings on the water.
void Drowner(Fig& f, int k) {
    static const int sink[16] = {0, 1, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15};
    int s = sink[k];
    Fig under = f.Clipped(-2);  // nothing below the waterline
    Pose p;
    p.body = {0, s};
    p.head = k % 4 < 2 ? HEAD_UP : HEAD_SCREAM;
    p.hand[FRONT] = {2 + (k % 2), -10 + s};
    p.elbow[FRONT] = {2, -7 + s};
    p.hand[BACK] = {-3, (k % 4 < 2 ? -8 : -6) + s};
    p.elbow[BACK] = {-2, -6 + s};
    p.foot[FRONT] = {1, s};
    p.foot[BACK] = {-1, s};
    if (s <= 12) DrawBody(under, p);
    // Splashes: drops above the waterline while it struggles.
    if (k < 12) {
        int ph = k % 3;
        f.Dot(-3 - ph, -3 - (ph == 1 ? 1 : 0), k % 2 ? 245 : 246);
        f.Dot(3 + ph, -3 - (ph == 2 ? 1 : 0), k % 2 ? 246 : 245);
        if (ph == 0) f.Dot(-1, -4 + (s > 6 ? 2 : 0), WHITE);
    }
    // Rings widening on the water.
    int r = 1 + k / 3;
    if (r > 6) r = 6;
    for (int dx = -r; dx <= r; ++dx) {
        if (std::abs(dx) < r - 2 && k < 14) continue;
        f.Dot(dx, -1, (dx + k) % 2 ? 244 : 246);
    }
}

// On fire: flames climb the body while it hops about in a panic, it chars
// black, and collapses into a heap of embers under a last wisp of smoke.
void Flamer(Fig& f, int k) {
    static const int height[14] = {3, 5, 7, 9, 10, 10, 11, 10, 9, 6, 5, 3, 2, 1};
    if (k < 9) {
        Pose p;
        p.head = HEAD_SCREAM;
        p.front = true;
        int jig = k % 2;
        p.body.y = -jig;
        p.foot[FRONT] = {1, jig ? -1 : 0};
        p.foot[BACK] = {-1, 0};
        p.hand[FRONT] = {3, -9 + jig};
        p.hand[BACK] = {-3, -8 - jig};
        p.elbow[FRONT] = {2, -6};
        p.elbow[BACK] = {-2, -6};
        DrawBody(f, p);
        if (k >= 3) f.Recolour(k >= 6 ? CHAR_BLACK : CHAR_HALF);
    } else {  // the heap, glowing
        int d = k - 8;  // 1..5
        f.Rows(-2, -2, {".kkk.", "kkkkk"});
        if (d <= 2) f.Rows(-1, -3, {"kkk"});
        f.Dot(-1 + d % 3, -1, FLAME_RED);
        if (d < 4) f.Dot(1 - d % 2, 0, FLAME_ORANGE);
    }
    // Tongues of flame: one per column, their heights set by a fixed
    // pattern that changes every frame; yellow at the root, red at the tip.
    int h = height[k];
    int width = k < 2 ? 2 : 3;
    for (int dx = -width; dx <= width; ++dx) {
        int flicker = ((dx + 3) * 5 + k * 3) % 4;  // 0..3
        int top = h - std::abs(dx) * 2 + flicker - 1;
        for (int up = 0; up < top; ++up) {
            uint8_t c = up < top / 3              ? FLAME_YELLOW
                        : up < (top * 2 + 2) / 3 ? FLAME_ORANGE
                                                 : FLAME_RED;
            if (up == 0 && dx == 0 && k < 9) c = WHITE;
            f.Dot(dx, -up, c);
        }
    }
    if (k >= 10) {  // smoke
        int y = -4 - (k - 10) * 2;
        f.Dot((k % 2) - 1, y, METAL);
        f.Dot(k % 2, y - 2, METAL);
    }
}

// Into the exit: a hop of joy, then it turns its back to us and goes in,
// smaller and fainter, ending in a sparkle.
void Finisher(Fig& f, int k) {
    Pose p;
    p.front = true;
    p.head = k < 3 ? HEAD_FRONT : HEAD_BACK;
    p.foot[FRONT] = {1, 0};
    p.foot[BACK] = {-1, 0};
    if (k < 3) {  // arms up for joy
        p.hand[FRONT] = {3, -9};
        p.hand[BACK] = {-3, -9};
        p.elbow[FRONT] = {2, -7};
        p.elbow[BACK] = {-2, -7};
        p.body.y = k == 1 ? -2 : k == 2 ? -1 : 0;
        p.foot[FRONT].y = p.foot[BACK].y = p.body.y;
    } else {  // walking in
        p.hand[FRONT] = {2, -3};
        p.hand[BACK] = {-2, -3};
        p.foot[k % 2].y = -1;
    }
    static const int scale[8] = {8, 8, 8, 8, 7, 5, 4, 0};  // eighths
    if (scale[k] == 8) {
        DrawBody(f, p);
    } else if (scale[k] > 0) {
        f.Shrunk(p, scale[k], k >= 5);
    }
    if (k >= 5) {  // sparkle
        int r = k - 4;
        f.Dot(0, -4 - r, WHITE);
        f.Dot(-r - 1, -3, FLAME_YELLOW);
        f.Dot(r + 1, -3, FLAME_YELLOW);
        if (k == 7) f.Dot(0, -3, WHITE);
    }
}

struct Group {
    const char* name;
    int first, last, width, height, hotX, hotY;
    void (*draw)(Fig&, int);
};

// Sizes and hot spots; content/catalogue/creatures.cat lists the same.
constexpr Group kGroups[] = {
    {"walker", 158, 165, 8, 11, 4, 10, Walker},
    {"faller", 166, 169, 9, 12, 4, 11, Faller},
    {"climber", 170, 177, 7, 12, 6, 11, Climber},
    {"hopper", 178, 185, 10, 18, 6, 10, Hopper},
    {"whipper", 186, 189, 15, 19, 7, 18, Whipper},
    {"floater", 190, 193, 15, 19, 7, 18, Floater},
    {"screamer", 194, 209, 10, 12, 5, 11, Screamer},
    {"splatter", 210, 225, 16, 9, 8, 8, Splatter},
    {"blocker", 226, 241, 13, 11, 6, 10, Blocker},
    {"drowner", 242, 257, 14, 13, 7, 12, Drowner},
    {"flamer", 258, 271, 11, 16, 5, 15, Flamer},
    {"finisher", 272, 279, 10, 13, 5, 12, Finisher},
    {"builder", 280, 295, 12, 11, 4, 10, Builder},
    {"shrugger", 296, 303, 10, 11, 5, 10, Shrugger},
    {"digger", 304, 319, 11, 12, 5, 11, Digger},
    {"basher", 320, 351, 14, 12, 5, 11, Basher},
    {"miner", 352, 375, 15, 16, 6, 13, Miner},
};

}  // namespace
}  // namespace creature

bool DrawCreatureFrame(int frame, int set, Canvas& canvas) {
    for (const creature::Group& g : creature::kGroups) {
        if (frame < g.first || frame > g.last) continue;
        if (canvas.Width() != g.width || canvas.Height() != g.height) {
            throw std::invalid_argument("creature frame " + std::to_string(frame) + " (" + g.name +
                                        ") is " + std::to_string(g.width) + "x" +
                                        std::to_string(g.height) + ", not " +
                                        std::to_string(canvas.Width()) + "x" +
                                        std::to_string(canvas.Height()));
        }
        creature::Fig f(canvas, g.hotX, g.hotY);
        g.draw(f, frame - g.first);
        return true;
    }
    return false;
}

}  // namespace art
