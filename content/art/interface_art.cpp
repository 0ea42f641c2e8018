// Font, digits, pointer, panel, cut shapes, bricks, selection box,
// explosion, minimap frames, and the menu and screen pictures.
#include "content/art/art.h"

namespace art {

void AddInterfaceColours(Rgb palette[256]) {}
bool DrawInterfaceFrame(int frame, int set, Canvas& canvas) { return false; }
void DrawMenuPicture(Canvas& canvas) {}
void DrawScreenBackground(Canvas& canvas) {}
void DrawEndPicture(Canvas& canvas) {}

}  // namespace art
