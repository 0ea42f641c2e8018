// Level renders: the game's readers fill headless surfaces, the objects are
// drawn with BlitSprite as the play loop's first draw pass does, and the
// picture is scaled up with the trigger areas drawn over it.

#include "content/tools/lib/level_render.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "content/tools/lib/level_objects.h"
#include "content/tools/lib/preview.h"
#include "content/tools/lib/sheet.h"
#include "platform/display.h"
#include "shell/d3a.h"
#include "shell/display.h"
#include "shell/palette.h"
#include "shell/sprites.h"

namespace content {

using plat::headless::Frame;

// Changes `terrain` in place. LoadSprites must have filled spriteFrames first, and `sheet` must be
// 320 pixels wide and 600 rows high. Where two one-way areas overlap, the later one in `areas` has
// the last word.
void ApplyOneWayTextures(Terrain& terrain, const std::vector<TriggerArea>& areas,
                         const uint8_t* sheet) {
    for (const TriggerArea& area : areas) {
        if (area.type != AREA_ONEWAY_LEFT && area.type != AREA_ONEWAY_RIGHT) {
            continue;
        }
        const SpriteFrame& tile =
            spriteFrames[area.type == AREA_ONEWAY_LEFT ? ONEWAY_LEFT_FRAME : ONEWAY_RIGHT_FRAME];
        // The edges are inclusive, hence <=. Clamping to the field keeps the index inside
        // `terrain` and keeps x and y from going negative, which the remainders below depend on.
        for (int y = std::max(area.top, 0); y <= std::min(area.bottom, levelFieldHeight - 1); ++y) {
            for (int x = std::max(area.left, 0); x <= std::min(area.right, levelFieldWidth - 1);
                 ++x) {
                uint8_t& pixel = terrain[static_cast<size_t>(y) * levelFieldWidth + x];
                if (pixel == emptyColour) {
                    continue;
                }
                // The tile repeats from the field's origin, not from the area's corner, so
                // neighbouring areas join without a seam: x = 25 takes tile column 1 wherever its
                // area begins.
                const int sx = tile.left + x % onewayTileWidth;
                const int sy = tile.top + y % onewayTileHeight;
                if (sx < 0 || sy < 0 || sx >= 320 || sy >= 600) {
                    continue;
                }
                const uint8_t texture = sheet[static_cast<size_t>(sy) * 320 + sx];
                // 241 is the sheet's transparent colour, so the terrain keeps its own pixel there.
                if (texture != 241) {
                    pixel = texture;
                }
            }
        }
    }
}

namespace {

// ---- a headless display with the surfaces the render draws on -------------------

intptr_t NoMessages(plat::Window*, uint32_t, uintptr_t, intptr_t) { return 0; }

// Owns the global display state for one render: the device, the sprite sheet and the two field
// surfaces are globals that the game's drawing functions use. Two of these must not be alive at
// once, because each one resets those globals when it is built and when it goes.
class RenderDisplay {
public:
    explicit RenderDisplay(const std::string& what) : what_(what) {
        // The resets also come first because a constructor that throws never runs its destructor,
        // so an earlier failed attempt may have left state behind.
        plat::headless::Reset();
        ResetDisplayState();
        ResetPaletteState();
        lockRecord.size = 108;
        blitEffects.size = 100;
        window_ = plat::CreateGameWindow("wTrud", "trudlevel", &NoMessages);
        // The order matters: the device needs the window for its cooperative level, and exclusive
        // mode has to be held before the display mode is set. The || chain stops at the first
        // failure. The mode has 8 bits per pixel, so the surfaces hold palette indices.
        if (window_ == nullptr || plat::Failed(plat::DirectDrawCreate(&displayDevice)) ||
            plat::Failed(plat::DeviceSetCooperativeLevel(
                displayDevice, window_,
                plat::DDSCL_FULLSCREEN | plat::DDSCL_EXCLUSIVE | plat::DDSCL_ALLOWREBOOT)) ||
            plat::Failed(plat::DeviceSetDisplayMode(displayDevice, 320, 200, 8, 0, 0))) {
            throw LevelError(what_ + ": cannot open the headless display");
        }
        spriteSheet = Make(sheetWidth, sheetHeight);
        terrainSurface = Make(levelFieldWidth, levelFieldHeight);
        fieldSurface = Make(levelFieldWidth, levelFieldHeight);
        // The keys name the colour a keyed blit leaves out: 241 around the sprites, 6 for empty
        // field. DrawObjects relies on the terrain's key to lay only solid pixels over an object.
        plat::SurfaceSetColorKey(spriteSheet, plat::DDCKEY_SRCBLT, 241, 241);
        plat::SurfaceSetColorKey(terrainSurface, plat::DDCKEY_SRCBLT, 6, 6);
        plat::SurfaceSetColorKey(fieldSurface, plat::DDCKEY_SRCBLT, 6, 6);
        // The field clips at its edges like the game's field clipper.
        plat::Clipper* clipper = nullptr;
        // One clip rectangle covering the whole field: a 32-byte header, then a count of 1 and 16
        // bytes of rectangle data.
        region_.header = {32, plat::RDH_RECTANGLES, 1, 16, {0, 0, levelFieldWidth, levelFieldHeight}};
        region_.rect = {0, 0, levelFieldWidth, levelFieldHeight};
        if (plat::Failed(plat::DeviceCreateClipper(displayDevice, 0, &clipper)) ||
            plat::Failed(plat::ClipperSetClipList(clipper, &region_.header, 0)) ||
            plat::Failed(plat::SurfaceSetClipper(fieldSurface, clipper)) ||
            plat::Failed(plat::SurfaceSetClipper(terrainSurface, clipper))) {
            throw LevelError(what_ + ": cannot clip the headless field");
        }
    }

    ~RenderDisplay() {
        ResetDisplayState();
        ResetPaletteState();
        ResetSprites();
        plat::headless::Reset();
    }

    // A copy would reset the shared display state a second time when it is destroyed, while the
    // other object may still be drawing.
    RenderDisplay(const RenderDisplay&) = delete;
    RenderDisplay& operator=(const RenderDisplay&) = delete;

private:
    plat::Surface* Make(int width, int height) {
        plat::SurfaceRequest request{plat::DDSD_WIDTH | plat::DDSD_HEIGHT | plat::DDSD_CAPS,
                                     plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_SYSTEMMEMORY,
                                     width, height, 0};
        plat::Surface* surface = nullptr;
        if (plat::Failed(plat::DeviceCreateSurface(displayDevice, request, &surface))) {
            throw LevelError(what_ + ": cannot make a headless surface");
        }
        return surface;
    }

    std::string what_;
    plat::Window* window_ = nullptr;
    // The rectangle must directly follow the header, because ClipperSetClipList is given only the
    // header's address and finds the rectangles behind it.
    struct {
        plat::RegionHeader header;
        plat::Rect rect;
    } region_{};
};

// Callers index the result as y * width + x, without a pitch.
std::vector<uint8_t> Pixels(plat::Surface* surface) {
    return plat::headless::CaptureSurface(surface).pixels;
}

// `pixels` must hold at least width * height bytes, in rows without padding, and the surface must
// be no smaller than that.
void StorePixels(plat::Surface* surface, const std::vector<uint8_t>& pixels, int width, int height) {
    plat::SurfaceDesc desc{};
    desc.size = 108;
    if (plat::Failed(plat::SurfaceLock(surface, &desc, plat::DDLOCK_WAIT)) || desc.pixels == nullptr) {
        return;
    }
    // Copied row by row because the surface's pitch may be larger than `width`.
    for (int y = 0; y < height; ++y) {
        std::memcpy(desc.pixels + static_cast<size_t>(y) * desc.pitch,
                    pixels.data() + static_cast<size_t>(y) * width, width);
    }
    plat::SurfaceUnlock(surface);
}

// The caller closes the returned file; it is not null, since a failed open throws.
std::FILE* OpenData(const std::string& dataDir, const std::string& name, const char* mode,
                    const std::string& what) {
    const std::string path = dataDir + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) {
        throw LevelError(what + ": cannot open " + path + " (are the graphics built?)");
    }
    return file;
}

// The sheet as the game has it while the level plays: "wset1.d3a"'s three
// pictures, then the level's set band, whose palette is the one shown.
void LoadGraphics(const std::string& dataDir, int set, const std::string& what) {
    RunCatchingFatal(what, [&] {
        std::FILE* archive = OpenData(dataDir, "wset1.d3a", "rb", what);
        // The readers report failure by throwing and a FILE* does not close itself, so the file is
        // closed here before the error travels on. The second archive is handled the same way.
        try {
            OpenD3a(archive, 0);
            // The pictures are read one after another from the archive, each placed 200 rows below
            // the last.
            for (int top : {0, 200, 400}) {
                ReadD3aPicture(archive, spriteSheet, 0, top);
            }
        } catch (...) {
            std::fclose(archive);
            throw;
        }
        std::fclose(archive);

        // Has to come after the first archive: this picture goes to row 0, over the one already
        // there, and in the other order the first archive's picture would cover the set's
        // graphics.
        std::FILE* setFile =
            OpenData(dataDir, "wset" + std::to_string(set) + ".d3a", "rb", what);
        try {
            OpenD3a(setFile, 1);
            ReadD3aPicture(setFile, spriteSheet, 0, 0);
        } catch (...) {
            std::fclose(setFile);
            throw;
        }
        std::fclose(setFile);

        std::FILE* list = OpenData(dataDir, "sprites.fil", "r", what);
        const int loaded = LoadSprites(list);
        // Closed before the result is tested, so that the throw below does not leave the file
        // open.
        std::fclose(list);
        if (!loaded) {
            throw LevelError(what + ": " + dataDir + "/sprites.fil is refused by the sprite reader");
        }
    });
}

// Objects in item order, as the first draw pass of play shows them: each
// object's first frame placed by its top-left corner, mirrored when asked,
// and covered by the solid terrain unless it stands in front.
void DrawObjects(const std::vector<LevelItem>& items) {
    for (const LevelItem& item : items) {
        const ObjectKind* kind = ObjectOfItem(item);
        if (kind == nullptr) {
            continue;
        }
        const int frame = kind->firstFrame;
        BlitSprite(frame, fieldSurface, item.x, item.y,
                   SPRITE_TOP_LEFT | SPRITE_KEYED | (item.mirrored ? SPRITE_MIRROR : 0));
        // An object in front stays uncovered at this point, but a later item that is not in front
        // lays the terrain over its own rectangle again, including any part of the earlier object
        // inside it. Item order therefore shows in the picture.
        if (item.inFront) {
            continue;
        }
        const SpriteFrame& f = spriteFrames[frame];
        // A frame's right and bottom are exclusive, so the differences are its size. One rectangle
        // serves as source and destination because both surfaces use field coordinates, and it is
        // cut to the field so that the source stays within the terrain surface. An object 40 wide
        // at x = -5 gives columns 0 to 35, the last exclusive.
        plat::Rect rect{item.x, item.y, item.x + (f.right - f.left),
                        std::min(item.y + (f.bottom - f.top), levelFieldHeight)};
        rect.left = std::max(rect.left, 0);
        rect.top = std::max(rect.top, 0);
        rect.right = std::min(rect.right, levelFieldWidth);
        // Nothing is left to cover when the object lies wholly outside the field.
        if (rect.left < rect.right && rect.top < rect.bottom) {
            plat::SurfaceBlt(fieldSurface, &rect, terrainSurface, &rect,
                             plat::DDBLT_WAIT | plat::DDBLT_KEYSRC, nullptr);
        }
    }
}

// ---- the picture ----------------------------------------------------------------------

constexpr int viewBarRows = 4;   // under the field, in field pixels
constexpr int stripRows = 32;    // map, title and statistics
constexpr int renderWidth = levelFieldWidth;
// 160 + 4 + 32 = 196 rows before scaling.
constexpr int renderHeight = levelFieldHeight + viewBarRows + stripRows;

// The unscaled picture, starting out filled with colour 0. Set drops points outside it, so text
// and map drawing need no bounds checks of their own.
struct Picture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(
        static_cast<size_t>(renderWidth) * renderHeight, 0);
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < renderWidth && y < renderHeight) {
            pixels[static_cast<size_t>(y) * renderWidth + x] = c;
        }
    }
};

// Text in the game's own font, from the sheet: letters 25..50, large
// digits 10..19, punctuation 51..56. Returns the x after the text.
int DrawText(Picture& picture, const std::vector<uint8_t>& sheet, int x, int y,
             const std::string& text) {
    // The order must match frames 51..56, as the index is added to 51: a comma has index 4 and
    // becomes frame 55. The test for '\0' below is needed because strchr also finds the string's
    // terminator, which would give frame 57.
    static const char punctuation[] = ":!?.,'";
    for (char c : text) {
        int frame = -1;
        if (c >= 'A' && c <= 'Z') frame = 25 + (c - 'A');
        else if (c >= 'a' && c <= 'z') frame = 25 + (c - 'a');
        else if (c >= '0' && c <= '9') frame = 10 + (c - '0');
        else if (const char* p = std::strchr(punctuation, c); p != nullptr && c != '\0')
            frame = 51 + static_cast<int>(p - punctuation);
        // A space, or a character without a frame, moves on 4 pixels and draws nothing.
        if (frame < 0) {
            x += 4;
            continue;
        }
        const SpriteFrame& f = spriteFrames[frame];
        for (int sy = f.top; sy < f.bottom; ++sy) {
            for (int sx = f.left; sx < f.right; ++sx) {
                if (sx < 0 || sy < 0 || sx >= sheetWidth || sy >= sheetHeight) continue;
                const uint8_t colour = sheet[static_cast<size_t>(sy) * sheetWidth + sx];
                if (colour != 241) {
                    picture.Set(x + sx - f.left, y + sy - f.top, colour);
                }
            }
        }
        // One blank column separates the letters.
        x += f.right - f.left + 1;
    }
    return x;
}

// Marker colours: entries the picture does not use get these colours.
enum Marker { STEEL, LEFT, RIGHT, WATER, FIRE, TRAP, EXIT, ENTRANCE, VIEW, MARKERS };
// In the order of Marker, which indexes this table; a new marker needs its colour at the same
// position.
const plat::PaletteEntry markerColours[MARKERS] = {
    {255, 255, 255, 0}, {40, 230, 255, 0}, {255, 90, 255, 0}, {60, 130, 255, 0},
    {255, 50, 40, 0},   {255, 160, 20, 0}, {70, 255, 70, 0},  {255, 255, 60, 0},
    {150, 150, 160, 0},
};

// Draws markers straight into the scaled frame. Dot takes scaled pixels, while Box, Arrows and
// Cross take field coordinates and scale them. The frame and the colours are held by reference and
// must outlive the overlay.
class Overlay {
public:
    Overlay(Frame& frame, const uint8_t (&colours)[MARKERS]) : frame_(frame), colours_(colours) {}

    void Dot(int x, int y, Marker m) {
        // The lower limit is the field's bottom edge, not the frame's, which keeps markers out of
        // the view bar and the text strip.
        if (x >= 0 && y >= 0 && x < frame_.width && y < fieldBottom_) {
            frame_.pixels[static_cast<size_t>(y) * frame_.width + x] = colours_[m];
        }
    }

    // The outline just inside the area's pixels; dashed on request.
    void Box(const TriggerArea& a, Marker m, bool dashed = false) {
        const int s = renderScale;
        // The area's edges are inclusive, so the right and bottom lines go on the last scaled
        // pixel of their field pixel: at a scale of 2, right = 17 gives 35.
        const int l = a.left * s, t = a.top * s, r = a.right * s + s - 1, b = a.bottom * s + s - 1;
        for (int x = l; x <= r; ++x) {
            // Three pixels on, three off, counted from the frame's origin and not from the box's
            // corner.
            if (dashed && (x / 3) % 2) continue;
            Dot(x, t, m);
            Dot(x, b, m);
        }
        for (int y = t; y <= b; ++y) {
            if (dashed && (y / 3) % 2) continue;
            Dot(l, y, m);
            Dot(r, y, m);
        }
    }

    // Chevrons on the top edge pointing the way the area may be cut.
    void Arrows(const TriggerArea& a, Marker m, int direction) {
        const int s = renderScale;
        const int cy = a.top * s;
        const int l = a.left * s, r = a.right * s + s - 1;
        // The first chevron starts 12 pixels in and the rest follow every 32, as long as 8 pixels
        // remain up to the right edge. With l = 0 and r = 95 they start at 12, 44 and 76.
        for (int cx = l + 12; cx + 4 <= r - 4; cx += 32) {
            for (int k = 0; k <= 4; ++k) {
                // At k = 0 both arms meet in the tip, at cx for left and cx + 4 for right; as k
                // grows they spread up and down, away from the direction shown. The second pair of
                // dots doubles the stroke on the side behind the tip.
                const int x = direction < 0 ? cx + k : cx + 4 - k;
                Dot(x, cy - k, m);
                Dot(x, cy + k, m);
                Dot(x + (direction < 0 ? 1 : -1), cy - k, m);
                Dot(x + (direction < 0 ? 1 : -1), cy + k, m);
            }
        }
    }

    void Cross(int x, int y, Marker m) {
        const int s = renderScale;
        const int cx = x * s, cy = y * s;
        // The arms are 6 scaled pixels long at every scale.
        for (int k = -6; k <= 6; ++k) {
            Dot(cx + k, cy, m);
            Dot(cx, cy + k, m);
        }
    }

private:
    Frame& frame_;
    const uint8_t (&colours_)[MARKERS];
    int fieldBottom_ = levelFieldHeight * renderScale;
};

}  // namespace

// Reads the record twice: once for the header, map and items, and once more to put the terrain
// into a surface the game's blits can use. The picture is composed at 1x in palette indices, then
// enlarged, and the markers are drawn last at full resolution so their lines stay thin.
Frame RenderLevel(const Bytes& record, int category, int level, const std::string& dataDir,
                  const std::string& what) {
    const DecodedLevel decoded = ReadRecordThroughGame(record, 0, category, level, what);
    const LevelHeader& header = decoded.header;
    const std::vector<TriggerArea> areas = TriggerAreasOf(decoded.items);

    // Must live until the return: the surfaces, spriteFrames and workingPalette used below are
    // reset when it is destroyed.
    RenderDisplay display(what);
    LoadGraphics(dataDir, header.setNumber, what);
    const std::vector<uint8_t> sheet = Pixels(spriteSheet);

    // The loader's steps: the pixel data into the terrain surface, the
    // one-way pass, the terrain copied onto the field; then the objects.
    RunCatchingFatal(what, [&] {
        // The game's readers take a FILE*, so the record goes through a temporary file.
        std::FILE* stream = std::tmpfile();
        if (stream == nullptr) {
            throw LevelError(what + ": cannot make a temporary file");
        }
        std::fwrite(record.data(), 1, record.size(), stream);
        std::fseek(stream, 0, SEEK_SET);
        try {
            // The header, map and items are read only to move the stream on to the pixel data;
            // their values are dropped, since `decoded` already has them. The calls must keep the
            // record's order.
            LevelHeader h;
            ReadLevelHeader(stream, category, level, nullptr, &h);
            ReadLevelMapSize(stream);
            uint8_t map[levelMapBytes];
            ReadLevelMapPicture(stream, map);
            const int count = ReadLevelItemCount(stream);
            for (int i = 0; i < count; ++i) {
                LevelItem item;
                ReadLevelItem(stream, &item);
            }
            ReadLevelPixelMarker(stream);
            // Filled with the empty colour first, because the column coding leaves out empty rows
            // above and below the terrain.
            StorePixels(terrainSurface, EmptyTerrain(), levelFieldWidth, levelFieldHeight);
            ReadLevelTerrain(stream, terrainSurface);
        } catch (...) {
            std::fclose(stream);
            throw;
        }
        std::fclose(stream);
    });
    Terrain terrain = Pixels(terrainSurface);
    ApplyOneWayTextures(terrain, areas, sheet.data());
    // Both surfaces need the textured terrain: the field is what gets captured, and DrawObjects
    // repaints from the terrain surface. Without this line, plain terrain would replace the
    // one-way textures around objects.
    StorePixels(terrainSurface, terrain, levelFieldWidth, levelFieldHeight);
    StorePixels(fieldSurface, terrain, levelFieldWidth, levelFieldHeight);
    DrawObjects(decoded.items);
    const std::vector<uint8_t> field = Pixels(fieldSurface);

    // The picture at 1x: field, view bar, map and text.
    Picture picture;
    // The field is as wide as the picture, so it fills the first 160 rows without any row
    // arithmetic.
    std::copy(field.begin(), field.end(), picture.pixels.begin());
    const int viewLeft = header.view * 4;
    const int stripTop = levelFieldHeight + viewBarRows;
    // A block of 100 x 24 behind the 96 x 20 map, which is drawn 2 pixels further in and so gets a
    // border 2 pixels wide.
    for (int x = 0; x < 96 + 4; ++x) {
        for (int y = 0; y < 20 + 4; ++y) {
            picture.Set(4 + x, stripTop + 4 + y, 10);  // the preview's map frame colour
        }
    }
    // The map is stored in planes, not row by row, so LevelMapPosition gives the place of each
    // byte.
    for (int i = 0; i < levelMapBytes; ++i) {
        int mx, my;
        LevelMapPosition(i, &mx, &my);
        picture.Set(6 + mx, stripTop + 6 + my, decoded.map[i]);
    }
    char line[160];
    // The block around the map ends at column 103, so the three text lines start at 112, ten rows
    // apart.
    DrawText(picture, sheet, 112, stripTop + 3, header.title);
    std::snprintf(line, sizeof(line), "Set %d   Time %d:%02d   Release %d   Save %d   Rate %d",
                  header.setNumber, header.clockMinutes, header.clockSeconds, header.totalToRelease,
                  header.numberToSave, header.releaseRate);
    DrawText(picture, sheet, 112, stripTop + 13, line);
    std::string skills;
    // Must follow the order of the header's skill stock, as both are indexed by `s`.
    static const char* const shown[skillCount] = {"Climb", "Float", "Bomb", "Block",
                                                  "Build", "Bash",  "Mine", "Dig"};
    for (int s = 0; s < skillCount; ++s) {
        skills += std::string(s ? "   " : "") + shown[s] + " " + std::to_string(header.skillStock[s]);
    }
    DrawText(picture, sheet, 112, stripTop + 23, skills);

    // Scaled up, under the level's palette.
    Frame frame;
    frame.width = renderWidth * renderScale;
    frame.height = renderHeight * renderScale;
    frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // Integer division repeats each source pixel renderScale times both ways, without
            // blending, so the result still holds valid palette indices.
            frame.pixels[static_cast<size_t>(y) * frame.width + x] =
                picture.pixels[static_cast<size_t>(y / renderScale) * renderWidth + x / renderScale];
        }
    }
    std::memcpy(frame.palette, workingPalette, sizeof(frame.palette));

    // Marker colours go into entries the picture does not use, from 255 down.
    bool used[256] = {};
    // Has to run before the bar and the markers are drawn, so that only the picture's own colours
    // count as used.
    for (uint8_t p : frame.pixels) used[p] = true;
    uint8_t colours[MARKERS];
    int next = 255;
    for (int m = 0; m < MARKERS; ++m) {
        while (next > 0 && used[next]) --next;
        // With 255 and 253 in use, STEEL gets 254 and LEFT gets 252. Entry 0 is not handed out;
        // once the search reaches it, the remaining markers take 255.
        colours[m] = static_cast<uint8_t>(next > 0 ? next : 255);
        frame.palette[colours[m]] = markerColours[m];
        if (next > 0) --next;
    }

    // The start view under the field.
    for (int x = viewLeft * renderScale; x < (viewLeft + 320) * renderScale && x < frame.width; ++x) {
        for (int y = levelFieldHeight * renderScale + 2; y < (levelFieldHeight + viewBarRows) * renderScale - 2; ++y) {
            frame.pixels[static_cast<size_t>(y) * frame.width + x] = colours[VIEW];
        }
    }

    Overlay overlay(frame, colours);
    for (const TriggerArea& a : areas) {
        switch (a.type) {
        case AREA_EXIT: overlay.Box(a, EXIT); break;
        case AREA_WATER: overlay.Box(a, WATER); break;
        case AREA_STEEL: overlay.Box(a, STEEL); break;
        case AREA_ONEWAY_LEFT: overlay.Box(a, LEFT); overlay.Arrows(a, LEFT, -1); break;
        case AREA_ONEWAY_RIGHT: overlay.Box(a, RIGHT); overlay.Arrows(a, RIGHT, +1); break;
        default:
            // Fires and traps have several types each, split at AREA_TRAP_FIRST: 9 is drawn as
            // FIRE, 10 as TRAP.
            overlay.Box(a, a.type >= AREA_TRAP_FIRST ? TRAP : FIRE);
        }
    }
    for (size_t i = 0; i < decoded.items.size(); ++i) {
        const LevelItem& item = decoded.items[i];
        // TriggerAreasOf leaves inactive exits out, so the box is worked out here from the same
        // table offsets. The table has a row for the exit, so the pointer needs no null test.
        if (item.type == ITEM_EXIT && !item.active) {
            // Where the saving area would be: dashed, it saves no one.
            const ObjectKind* k = FindObjectKind(ITEM_EXIT);
            overlay.Box({AREA_EXIT, item.x + k->left, item.y + k->top, item.x + k->right,
                         item.y + k->bottom, static_cast<int>(i)},
                        EXIT, true);
        }
        if (item.type == ITEM_ENTRANCE && item.entrance >= 1 && item.entrance <= 4) {
            // The cross marks the point 20 right of and 8 below the entrance's corner: an entrance
            // at x = 100 gets it at x = 120. The number goes up and to the right of it, in scaled
            // pixels, written to the frame without the overlay's clipping.
            overlay.Cross(item.x + 20, item.y + 8, ENTRANCE);
            DrawDigits(frame, (item.x + 20) * renderScale + 5, (item.y + 8) * renderScale - 14,
                       std::to_string(item.entrance), 2, colours[ENTRANCE], 0);
        }
    }
    return frame;
}

}  // namespace content
