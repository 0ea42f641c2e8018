// The creature animations.
#include "content/art/art.h"

namespace art {

void AddCreatureColours(Rgb palette[256]) {}
bool DrawCreatureFrame(int frame, int set, Canvas& canvas) { return false; }

}  // namespace art
