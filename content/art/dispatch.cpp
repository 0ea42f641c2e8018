/*
 * Offers a frame to the interface, creature and object drawers in turn until one returns true, and
 * builds a 256-entry palette for a set.
 */
#include "content/art/art.h"

namespace art {

bool DrawFrame(int frame, int set, Canvas& canvas) {
    return DrawInterfaceFrame(frame, set, canvas) || DrawCreatureFrame(frame, set, canvas) ||
           DrawObjectFrame(frame, set, canvas);
}

void SetPalette(int set, Rgb palette[256]) {
    for (int i = 0; i < 256; ++i) {
        palette[i] = Rgb{0, 0, 0};
    }
    // Shared colours go in last, so they win wherever both calls write the same index.
    AddSetColours(set, palette);
    AddSharedColours(palette);
}

}  // namespace art
