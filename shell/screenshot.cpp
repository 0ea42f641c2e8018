/*
 * Saves the primary surface as 192000 headerless bytes, 320 x 200 x 3, looking each 8-bit pixel up
 * in the working palette.
 */
#include "shell/screenshot.h"

#include <cstdio>

#include "levels/level_state.h"
#include "shell/display.h"
#include "shell/palette.h"
#include "shell/window_input.h"

namespace {

// Opening for reading creates nothing, so a name found free stays free.
bool FileExists(const char* name) {
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) {
        return false;
    }
    std::fclose(f);
    return true;
}

}  // namespace

void TakeScreenshot() {
    // Without a lock no file is written, but the key wait at the end still runs.
    const bool locked = primarySurface != nullptr &&
                        !plat::Failed(plat::SurfaceLock(primarySurface, &lockRecord, plat::DDLOCK_WAIT));

    char name[64];
    // With n = 0 and 1 already on disk for this level, the search stops at 2.
    for (int n = 0;; ++n) {
        std::snprintf(name, sizeof name, "ss%d-%d-%d.raw", currentCategory, currentLevel, n);
        if (!FileExists(name)) {
            break;
        }
    }

    if (locked) {
        std::FILE* out = std::fopen(name, "wb");
        if (out != nullptr) {
            // Never read past the locked picture: rows or columns that the
            // surface does not have are written as black.
            for (int y = 0; y < 200; ++y) {
                for (int x = 0; x < 320; ++x) {
                    uint8_t rgb[3] = {0, 0, 0};
                    if (x < lockRecord.width && y < lockRecord.height) {
                        // Rows lie pitch bytes apart, not width: at pitch 1024, x = 5, y = 2 is
                        // byte 2053.
                        const plat::PaletteEntry& e =
                            workingPalette[lockRecord.pixels[static_cast<size_t>(y) * lockRecord.pitch + x]];
                        rgb[0] = e.red;
                        rgb[1] = e.green;
                        rgb[2] = e.blue;
                    }
                    std::fwrite(rgb, 1, 3, out);
                }
            }
            std::fclose(out);
        }
        // Outside the file test, so a failed open still releases the lock.
        plat::SurfaceUnlock(primarySurface);
    }
    WaitForKeyRelease();
}
