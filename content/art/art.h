// Shared drawing support for the game's pixel art. Every picture the game
// shows is drawn by code in content/art, frame by frame, into canvases of
// palette indices; the data builder places the frames on the sprite sheet
// as the catalogue (content/catalogue/*.cat) says and writes the archives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

// ---- palette indices with a fixed meaning in every set --------------------
constexpr uint8_t BLACK = 0;          // screen clears
constexpr uint8_t EMPTY = 6;          // empty terrain, transparent in the field
constexpr uint8_t MAP_FRAME = 10;     // the preview's map frame
constexpr uint8_t CLEAR = 241;        // transparent on the sprite sheet; panel text background
constexpr uint8_t ROTATE_FIRST = 243; // 243..246 rotate during play (water, exit lights)
constexpr uint8_t ROTATE_LAST = 246;
constexpr uint8_t PARTICLE_FIRST = 249;  // 249..255 explosion particles
constexpr uint8_t MINIMAP_TERRAIN = 249; // new terrain on the minimap
constexpr uint8_t MINIMAP_CREATURE = 252;

// Who owns which palette entries:
//  0, 6, 10, 241, 243..246, 249..255: fixed meanings (shared_palette.cpp)
//  200..215: menu and screen pictures (interface art)
//  216..223: creatures (creature art)
//  224..240, 242, 247, 248: panel, font, pointer, cut shapes, bricks (interface art)
//  1..5, 7..9, 11..199: each graphic set's own terrain and object colours
// Everything in the fixed band of the sheet and every menu or screen picture
// uses shared entries only, because those show under any set's palette.
constexpr int SET_COLOUR_FIRST = 11;
constexpr int SET_COLOUR_LAST = 199;

struct Rgb {
    uint8_t r, g, b;
};

// Fills the entries each owner is responsible for; the rest stay as they are.
void AddSharedColours(Rgb palette[256]);       // fixed meanings, then the two below
void AddInterfaceColours(Rgb palette[256]);
void AddCreatureColours(Rgb palette[256]);
void AddSetColours(int set, Rgb palette[256]); // set 1..5
// The whole palette of graphic set 1..5 (black where nobody defines a colour).
void SetPalette(int set, Rgb palette[256]);

// ---- canvases --------------------------------------------------------------
class Canvas {
public:
    Canvas(int width, int height, uint8_t fill = CLEAR);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    void Set(int x, int y, uint8_t colour);     // ignored outside
    uint8_t Get(int x, int y) const;            // CLEAR outside
    void Fill(int x0, int y0, int x1, int y1, uint8_t colour);  // inclusive corners, any order
    void Line(int x0, int y0, int x1, int y1, uint8_t colour);
    void Disc(int cx, int cy, int radius, uint8_t colour);
    // Paints character rows at (x, y): each character is looked up in the
    // legend, a string of pairs "c=index," (e.g. "#=231,o=226"); '.' and
    // ' ' leave the canvas as it is; an unknown character is an error.
    void Paint(int x, int y, const std::vector<std::string>& rows, const std::string& legend);
    // Copies another canvas in, skipping its CLEAR pixels; mirrored left-right on request.
    void Stamp(int x, int y, const Canvas& source, bool mirror = false);

    const std::vector<uint8_t>& Pixels() const { return pixels_; }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

// ---- frame drawers ---------------------------------------------------------
// Each art module draws the frames it owns into a canvas of the size the
// catalogue gives (filled with CLEAR) and returns true; false means "not
// mine". Fixed-band frames are drawn once (set 0); set-band frames once per
// graphic set 1..5.
bool DrawInterfaceFrame(int frame, int set, Canvas& canvas);  // font, panel, pointer, shapes...
bool DrawCreatureFrame(int frame, int set, Canvas& canvas);   // 158..375
bool DrawObjectFrame(int frame, int set, Canvas& canvas);     // 59, 60, 72..157
// Tries every module; false when no module owns the frame.
bool DrawFrame(int frame, int set, Canvas& canvas);

// ---- whole pictures (320 x 200) ----------------------------------------------
void DrawMenuPicture(Canvas& canvas);      // "wpics.d3a": category menu, bottom 40 rows = panel
void DrawScreenBackground(Canvas& canvas); // "wscreens.d3a" picture 1: preview and results
void DrawEndPicture(Canvas& canvas);       // "wscreens.d3a" picture 2: the end screen

// ---- terrain for the level compiler -------------------------------------------
// Colour of texture `texture` (0..TextureCount(set)-1) of a graphic set at
// field position (x, y); never EMPTY.
int TextureCount(int set);
uint8_t TextureColour(int set, int texture, int x, int y);
// A readable name per texture, used by level sources ("brick", "rock", ...).
std::string TextureName(int set, int texture);
// The colour used for steel-looking terrain of a set (steel areas are drawn with it).
uint8_t SteelTexture(int set, int x, int y);

}  // namespace art
