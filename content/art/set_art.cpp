// The five graphic sets: palettes, terrain textures, one-way textures and
// the level objects.
#include "content/art/art.h"

namespace art {

void AddSetColours(int set, Rgb palette[256]) {}
bool DrawObjectFrame(int frame, int set, Canvas& canvas) { return false; }
int TextureCount(int set) { return 1; }
uint8_t TextureColour(int set, int texture, int x, int y) { return 11; }
std::string TextureName(int set, int texture) { return "plain"; }
uint8_t SteelTexture(int set, int x, int y) { return 12; }

}  // namespace art
