// Climbing the wall in the facing direction: one pixel on four of every 32
// ticks, over the top as a Hopper, or falling back turned away.

#include "creatures/climber_class.h"

#include "presentation/sound_effects.h"

namespace {
constexpr uint8_t emptyColour = 6;
}

ClimberClass::ClimberClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_CLIMBER, 0x06, 170), counter(0) {}

void ClimberClass::Act() {
    if (fuse != 0 && ++fuse > 300) {
        // Off the wall first, then it stands shouting.
        x += FacesRight() ? 1 : -1;
        Become(STATE_SCREAMER, x, y);
        return;
    }
    if (++counter > 32) {
        counter = 1;
    }
    sprite = 170 + (counter - 1) / 4;

    if (counter >= 17 && counter % 4 == 1) {
        step = FacesRight() ? 1 : -1;
        if (ReadPixel(x, y - 1) != emptyColour || ReadPixel(x + step, y - 1) == emptyColour) {
            TurnRound();
            Become(STATE_FALLER, x, y);
            return;
        }
        if (ReadPixel(x + step, y - 7) == emptyColour) {
            Become(STATE_HOPPER, x + step, y - 7);
            return;
        }
        if (ReadPixel(x, y - 7) != emptyColour || y - 7 < 1) {
            TurnRound();
            Become(STATE_FALLER, x, y);
            return;
        }
        y -= 1;
    }

    if (y > 170 || y < 0) {
        removalMarker = -1;
        PlayEffect(5);
    }
}
