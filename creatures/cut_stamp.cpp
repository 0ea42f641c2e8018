// Cutting terrain for the Digger, Miner and Basher.

#include "creatures/cut_stamp.h"

#include <algorithm>

#include "creatures/trud_class.h"
#include "shell/display.h"
#include "shell/sprites.h"

namespace {
constexpr int32_t fieldWidth = 960;
constexpr int32_t fieldHeight = 160;
}

void StampCut(int shape, int x, int y, int flags, bool markMinimap, int markX, int markY) {
    if (fieldSurface != nullptr) {
        plat::SurfaceUnlock(fieldSurface);
    }
    // The pointer belonged to the lock just released. It stays null unless the lock at the end
    // succeeds, so stale memory is not taken for the field.
    lockRecord.pixels = nullptr;

    if (terrainSurface != nullptr) {
        BlitSprite(shape, terrainSurface, x, y, flags);
        // blitRect holds what the stamp covered. Columns -5 to 11 are clipped to 0 to 11; a stamp
        // wholly outside, -20 to -4, becomes 0 to -4, which the test below rejects as empty.
        const plat::Rect r{std::max<int32_t>(blitRect.left, 0), std::max<int32_t>(blitRect.top, 0),
                           std::min<int32_t>(blitRect.right, fieldWidth),
                           std::min<int32_t>(blitRect.bottom, fieldHeight)};
        if (fieldSurface != nullptr && r.left < r.right && r.top < r.bottom) {
            plat::SurfaceBlt(fieldSurface, &r, terrainSurface, &r, plat::DDBLT_WAIT, nullptr);
        }
    }
    if (markMinimap) {
        MinimapMark(markX, markY, 1);
    }

    if (fieldSurface != nullptr &&
        plat::Failed(plat::SurfaceLock(fieldSurface, &lockRecord, plat::DDLOCK_WAIT))) {
        lockRecord.pixels = nullptr;
    }
}
