// Building: a stair of twelve bricks, each laid into the terrain on the 39th
// tick of a 64-tick cycle and climbed on the 64th, one pixel up and two
// forward. The stair ends at terrain ahead, near the top of the field or at
// its side edges, where the Builder turns round and walks back.

#include "creatures/builder_class.h"

#include "presentation/sound_effects.h"
#include "shell/display.h"
#include "shell/sprites.h"

namespace {

constexpr int firstFrame = 280;
constexpr int cycleTicks = 64;
constexpr int layingTick = 39;
constexpr int brickCount = 12;
constexpr int plainBricks = 9;
constexpr int plainBrickSprite = 69;
constexpr int lastBrickSprite = 70;
constexpr int lastBrickEffect = 23;
constexpr int fuseLimit = 300;
constexpr int builderMask = PROBE_WATER | PROBE_FIRE | PROBE_TRAP | PROBE_EXIT |
                            PROBE_TURN_LEFT | PROBE_TURN_RIGHT;

}  // namespace

BuilderClass::BuilderClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_BUILDER, 0xef, firstFrame), counter(0), extra(0) {}

void BuilderClass::Act() {
    if (fuse != 0 && ++fuse > fuseLimit) {
        Become(STATE_SCREAMER, x, y);
        return;
    }

    if (counter == layingTick) {
        // The brick goes into the clean terrain only; the erase pass brings
        // it into the field surface, where the probes see it.
        plat::SurfaceUnlock(fieldSurface);
        const bool plain = extra < plainBricks;
        if (!plain) {
            PlayEffect(lastBrickEffect);
        }
        BlitSprite(plain ? plainBrickSprite : lastBrickSprite, terrainSurface,
                   FacesRight() ? x + 1 : x - 6, y, 0);
        MinimapMark(x, y, 0);
        plat::SurfaceLock(fieldSurface, &lockRecord, plat::DDLOCK_WAIT);
    }

    if (counter == cycleTicks) {
        counter = 1;
        ++extra;
        --y;
        for (int stepNumber = 1; stepNumber <= 2; ++stepNumber) {
            step = FacesRight() ? 1 : -1;
            x += step;
            const int ahead = Probe(x + step, y);
            if (stepNumber == 2) {
                React(ahead, builderMask);
                if (removalMarker == -1) {
                    return;
                }
                step = FacesRight() ? 1 : -1;
            }
            if (ahead & PROBE_SOLID) {
                TurnRound();
                Become(STATE_WALKER, x, y);
                return;
            }
            const int head = Probe(x + step, y - 7);
            if ((head & PROBE_SOLID) || y < 10 || x <= 0 || x >= 959) {
                TurnRound();
                Become(STATE_WALKER, x, y);
                return;
            }
        }
        if (extra == brickCount) {
            Become(STATE_SHRUGGER, x, y);
            return;
        }
    } else {
        ++counter;
    }

    sprite = firstFrame + (counter - 1) / 4;
}
