// Palette entries whose meaning is the same in every graphic set.
#include "content/art/art.h"

namespace art {

void AddSharedColours(Rgb palette[256]) {
    palette[BLACK] = {0, 0, 0};
    palette[EMPTY] = {7, 7, 27};          // the night behind the terrain
    palette[MAP_FRAME] = {175, 175, 191};
    palette[CLEAR] = {23, 27, 47};        // panel text background
    // Rotating shimmer: water highlights and exit lights.
    palette[243] = {47, 79, 207};
    palette[244] = {95, 143, 239};
    palette[245] = {175, 207, 255};
    palette[246] = {255, 255, 255};
    // Particles; 249 also marks new terrain and 252 creatures on the minimap.
    palette[249] = {95, 223, 63};
    palette[250] = {239, 47, 47};
    palette[251] = {255, 159, 31};
    palette[252] = {255, 255, 79};
    palette[253] = {79, 223, 255};
    palette[254] = {223, 79, 223};
    palette[255] = {255, 255, 255};
    AddInterfaceColours(palette);
    AddCreatureColours(palette);
}

}  // namespace art
