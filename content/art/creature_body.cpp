// The creature's body: head and hood, tunic, arms and legs, posed.
#include "content/art/creature_body.h"

#include <cstdlib>
#include <stdexcept>

namespace art::creature {

void Fig::Dot(int x, int y, uint8_t colour) {
    if (y > lastRow_) return;
    canvas_->Set(hx_ + x, hy_ + y, colour);
}

void Fig::Line(Pt a, Pt b, uint8_t colour) {
    // Bresenham through Dot, so clipping applies.
    int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Dot(a.x, a.y, colour);
        if (a.x == b.x && a.y == b.y) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; a.x += sx; }
        if (e2 <= dx) { err += dx; a.y += sy; }
    }
}

void Fig::Rows(int x, int y, const std::vector<std::string>& rows) {
    static const std::string letters = "kshltdbmw";
    static const uint8_t colours[] = {INK,        SKIN, HOOD,  HOOD_LIGHT, TUNIC,
                                      TUNIC_DARK, BOOT, METAL, WHITE};
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            char ch = rows[r][c];
            if (ch == '.') continue;
            size_t i = letters.find(ch);
            if (i == std::string::npos) {
                throw std::logic_error(std::string("creature art: unknown paint letter '") + ch +
                                       "'");
            }
            Dot(x + static_cast<int>(c), y + static_cast<int>(r), colours[i]);
        }
    }
}

void Fig::Recolour(Tint tint) {
    for (int y = 0; y < canvas_->Height(); ++y) {
        for (int x = 0; x < canvas_->Width(); ++x) {
            uint8_t c = canvas_->Get(x, y);
            if (c < INK || c > METAL) continue;
            uint8_t to = c;
            switch (tint) {
            case GLOW_WHITE:
                to = (c == INK) ? FLAME_YELLOW : WHITE;
                break;
            case GLOW_YELLOW:
                to = (c == INK || c == TUNIC_DARK || c == BOOT) ? FLAME_ORANGE : FLAME_YELLOW;
                break;
            case CHAR_HALF:  // scorched: the light colours go dark
                to = (c == SKIN || c == HOOD_LIGHT || c == TUNIC) ? TUNIC_DARK
                     : c == HOOD                                   ? BOOT
                                                                   : INK;
                break;
            case CHAR_BLACK:
                to = INK;
                break;
            }
            canvas_->Set(x, y, to);
        }
    }
}

Fig Fig::Clipped(int lastRow) const {
    Fig clipped = *this;
    clipped.lastRow_ = lastRow;
    return clipped;
}

void Fig::Shrunk(const Pose& pose, int eighths, bool faint) {
    Canvas full(canvas_->Width(), canvas_->Height());
    Fig big(full, hx_, hy_);
    DrawBody(big, pose);
    for (int y = 0; y < canvas_->Height(); ++y) {
        for (int x = 0; x < canvas_->Width(); ++x) {
            int rx = x - hx_, ry = y - hy_;
            if (faint && (rx + ry) % 2 != 0) continue;
            // Sample the full-size figure; rounding toward the hot spot.
            int sx = hx_ + rx * 8 / eighths, sy = hy_ + ry * 8 / eighths;
            uint8_t c = full.Get(sx, sy);
            if (c != CLEAR) Dot(rx, ry, c);
        }
    }
}

namespace {

// Heads are 5 x 4, their top-left corner two columns left of the body's
// centre and nine rows above the feet.
const std::vector<std::string>& HeadRows(Head head) {
    // Side views: the hood covers the back of the head down to the neck,
    // the face looks out to the right.
    static const std::vector<std::string> side = {"hhhl.", "hhhss", "hhsks", ".hss."};
    static const std::vector<std::string> up = {"hhhl.", "hhsks", "hhsss", ".hss."};
    static const std::vector<std::string> down = {"hhhl.", "hhhhl", "hhhss", ".hsks"};
    static const std::vector<std::string> grit = {"hhhl.", "hhhss", "hhkks", ".hss."};
    // Facing the player, and from behind.
    static const std::vector<std::string> front = {".hlh.", "hsssh", "hkskh", ".sss."};
    static const std::vector<std::string> blink = {".hlh.", "hsssh", "hsssh", ".sss."};
    static const std::vector<std::string> scream = {".hlh.", "hkskh", "hsssh", ".sks."};
    static const std::vector<std::string> back = {".hlh.", "hhlhh", "hhhhh", ".hhh."};
    switch (head) {
    case HEAD_SIDE: return side;
    case HEAD_UP: return up;
    case HEAD_DOWN: return down;
    case HEAD_GRIT: return grit;
    case HEAD_FRONT: return front;
    case HEAD_BLINK: return blink;
    case HEAD_SCREAM: return scream;
    case HEAD_BACK: return back;
    }
    return side;
}

void Limb(Fig& f, Pt from, Pt joint, Pt end, uint8_t colour, uint8_t endColour) {
    if (joint.x != NONE.x) {
        f.Line(from, joint, colour);
        f.Line(joint, end, colour);
    } else {
        f.Line(from, end, colour);
    }
    f.Dot(end.x, end.y, endColour);
}

}  // namespace

void DrawBody(Fig& f, const Pose& p) {
    const Pt b = p.body;
    // Side view: both arms from one shoulder, both legs from one hip.
    // Facing the player: from the two sides of the torso.
    int spread = p.front ? 1 : 0;
    Pt shoulder[2] = {{b.x - spread, b.y - 5}, {b.x + spread, b.y - 5}};
    Pt hip[2] = {{b.x - spread, b.y - 2}, {b.x + spread, b.y - 2}};

    Limb(f, shoulder[BACK], p.elbow[BACK], p.hand[BACK], TUNIC_DARK, SKIN);
    Limb(f, hip[BACK], p.knee[BACK], p.foot[BACK], TUNIC_DARK, BOOT);
    for (int y = b.y - 5; y <= b.y - 3; ++y) {
        for (int x = b.x - 1; x <= b.x + 1; ++x) {
            f.Dot(x, y, TUNIC);
        }
    }
    if (p.shrug) {
        f.Dot(b.x - 1, b.y - 6, TUNIC);
        f.Dot(b.x + 1, b.y - 6, TUNIC);
    }
    Limb(f, hip[FRONT], p.knee[FRONT], p.foot[FRONT], TUNIC_DARK, BOOT);

    Pt h{b.x + p.headShift.x, b.y + p.headShift.y};
    f.Rows(h.x - 2, h.y - 9, HeadRows(p.head));
    bool frontHead = p.head == HEAD_FRONT || p.head == HEAD_BLINK || p.head == HEAD_SCREAM ||
                     p.head == HEAD_BACK;
    if (frontHead) {
        if (p.tip != TIP_NONE) f.Dot(h.x, h.y - 10, HOOD);
    } else {
        switch (p.tip) {
        case TIP_NONE: break;
        case TIP_BACK: f.Dot(h.x - 2, h.y - 10, HOOD); break;
        case TIP_LOW: f.Dot(h.x - 3, h.y - 9, HOOD); break;
        case TIP_UP:
            f.Dot(h.x - 2, h.y - 10, HOOD);
            f.Dot(h.x - 2, h.y - 11, HOOD);
            break;
        }
    }
    // The near arm is bare from just below the shoulder, so its gestures
    // show against the tunic as well as against the night.
    Limb(f, shoulder[FRONT], p.elbow[FRONT], p.hand[FRONT], SKIN, SKIN);
    f.Dot(shoulder[FRONT].x, shoulder[FRONT].y, TUNIC);
}

}  // namespace art::creature
