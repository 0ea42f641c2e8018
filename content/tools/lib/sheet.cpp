// Packing the sprite sheet, drawing it and writing the sprite list.
#include "content/tools/lib/sheet.h"

#include <algorithm>
#include <exception>

namespace content {

namespace {

// The first piece put on a shelf fixes its height. `used` ends at the last piece's right edge,
// without the gap that follows, and 0 means the shelf is empty.
struct Shelf {
    int y = 0;       // relative to the band's top
    int height = 0;
    int used = 0;    // width taken so far
};

// Pieces of records no wider than the sheet.
std::vector<Placement> SplitRecords(const Catalogue& catalogue) {
    std::vector<Placement> pieces;
    for (const CatalogueRecord& r : catalogue.records) {
        // This check comes before the division below: a width of at most sheetWidth gives at least
        // one frame per row, so the loop over `first` always moves on.
        if (r.width > sheetWidth || r.height > BandRows(r.band)) {
            std::string frames = r.first == r.last ? "frame " + std::to_string(r.first)
                                                   : "frames " + std::to_string(r.first) + ".." +
                                                         std::to_string(r.last);
            throw DataError(r.Where() + ": " + frames + " (" + std::to_string(r.width) + " x " +
                            std::to_string(r.height) + ") cannot lie inside the " +
                            BandName(r.band) + " band, which is " + std::to_string(sheetWidth) +
                            " x " + std::to_string(BandRows(r.band)));
        }
        // n frames take n * (width + 1) - 1 columns, so the gap is added to both sides of the
        // division. At width 16 this is 321 / 17 = 18 frames, spanning 305 columns; at width 320
        // it is exactly 1.
        int perRow = (sheetWidth + frameGap) / (r.width + frameGap);
        // With 18 per row, frames 10..49 become 10..27, 28..45 and 46..49.
        for (int first = r.first; first <= r.last; first += perRow) {
            Placement p;
            p.first = first;
            p.last = std::min(r.last, first + perRow - 1);
            p.width = r.width;
            p.height = r.height;
            p.hotX = r.hotX;
            p.hotY = r.hotY;
            p.band = r.band;
            // Every piece of a split record keeps the same source text, which MeasureBand relies
            // on to count the record once.
            p.where = r.Where();
            pieces.push_back(p);
        }
    }
    return pieces;
}

std::string Frames(const Placement& p) {
    return p.first == p.last ? "frame " + std::to_string(p.first)
                             : "frames " + std::to_string(p.first) + ".." + std::to_string(p.last);
}

// The ranges are half-open, so frames that merely touch, such as 0..16 and 16..32, do not overlap.
bool Overlap(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }

}  // namespace

int BandTop(Band band) { return band == Band::Set ? setBandTop : fixedBandTop; }
int BandRows(Band band) { return band == Band::Set ? setBandRows : fixedBandRows; }

// Each band gets its own list of shelves, with rows counted from the band's top until BandTop is
// added, so a full band never spills into the other.
std::vector<Placement> PackCatalogue(const Catalogue& catalogue) {
    std::vector<Placement> pieces = SplitRecords(catalogue);
    std::vector<Placement> placed;
    for (Band band : {Band::Set, Band::Fixed}) {
        std::vector<Placement> todo;
        for (const Placement& p : pieces) {
            if (p.band == band) todo.push_back(p);
        }
        // Tallest first means a later piece is never taller than a shelf already opened, so the
        // choice of shelf comes down to width. The stable sort keeps catalogue order for equal
        // keys, which makes the layout repeatable.
        std::stable_sort(todo.begin(), todo.end(), [](const Placement& a, const Placement& b) {
            if (a.height != b.height) return a.height > b.height;
            return a.first < b.first;
        });
        std::vector<Shelf> shelves;
        for (Placement& p : todo) {
            int span = p.SpanWidth();
            // Points into `shelves`, which push_back may move. It is still null when a shelf is
            // added and is taken again afterwards, so keep that order.
            Shelf* home = nullptr;
            for (Shelf& s : shelves) {
                // Only a piece that follows another needs a gap. With 100 columns used the next
                // piece starts at 101, and a span of 219 just fits, ending at 320.
                int x = s.used == 0 ? 0 : s.used + frameGap;
                if (p.height <= s.height && x + span <= sheetWidth) {
                    home = &s;
                    break;
                }
            }
            if (home == nullptr) {
                // After a shelf of height 32 at row 0 the next one starts at row 33.
                int y = shelves.empty() ? 0 : shelves.back().y + shelves.back().height + frameGap;
                // Only rows can run out here: SplitRecords has already made every piece narrow
                // enough for an empty shelf.
                if (y + p.height > BandRows(band)) {
                    throw DataError(p.where + ": no room for " + Frames(p) + " (" +
                                    std::to_string(p.width) + " x " + std::to_string(p.height) +
                                    "): the " + BandName(band) + " band (" +
                                    std::to_string(BandRows(band)) +
                                    " rows) is full, its shelves already reach row " +
                                    std::to_string(y));
                }
                shelves.push_back(Shelf{y, p.height, 0});
                home = &shelves.back();
            }
            p.x = home->used == 0 ? 0 : home->used + frameGap;
            p.y = BandTop(band) + home->y;
            home->used = p.x + span;
            placed.push_back(p);
        }
    }
    // Packing order goes by band and height; this puts the pieces back in frame order, which
    // SpriteListText then follows.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placement& a, const Placement& b) { return a.first < b.first; });
    // Packing does not notice two records that claim the same frame number; this call does, and it
    // also verifies the finished layout.
    CheckPlacements(placed);
    return placed;
}

// Stops at the first problem found. Numbers and bounds are checked for every placement before any
// two rectangles are compared.
void CheckPlacements(const std::vector<Placement>& placements) {
    // For each frame number, the placement that claimed it, or null while it is free. The pointers
    // refer to the caller's vector and are used only during this call.
    const Placement* owner[frameSlots] = {};
    for (const Placement& p : placements) {
        int top = BandTop(p.band);
        // Must come before the loop over `owner`, which uses these numbers as indices.
        if (p.first < 0 || p.last >= frameSlots || p.first > p.last) {
            throw DataError(p.where + ": frame numbers " + std::to_string(p.first) + ".." +
                            std::to_string(p.last) + " are outside 0..399");
        }
        // SpanWidth reaches the right edge of the last frame, so one test covers the whole row of
        // frames.
        if (p.width < 1 || p.height < 1 || p.x < 0 || p.x + p.SpanWidth() > sheetWidth ||
            p.y < top || p.y + p.height > top + BandRows(p.band)) {
            throw DataError(p.where + ": outside the " + BandName(p.band) + " band (rows " +
                            std::to_string(top) + ".." + std::to_string(top + BandRows(p.band) - 1) +
                            "): " + Frames(p) + " at (" + std::to_string(p.x) + ", " +
                            std::to_string(p.y) + "), " + std::to_string(p.width) + " x " +
                            std::to_string(p.height));
        }
        for (int f = p.first; f <= p.last; ++f) {
            if (owner[f] != nullptr) {
                throw DataError(p.where + ": frame " + std::to_string(f) +
                                " placed twice (also by " + owner[f]->where + ")");
            }
            owner[f] = &p;
        }
    }
    // Every frame against every other: a few hundred frames at most.
    for (size_t i = 0; i < placements.size(); ++i) {
        const Placement& a = placements[i];
        // Starting at i compares each pair of placements once and also a row with itself.
        for (size_t j = i; j < placements.size(); ++j) {
            const Placement& b = placements[j];
            // All frames of a placement share y and height, so one test on rows can rule out every
            // frame pair of the two.
            if (!Overlap(a.y, a.y + a.height, b.y, b.y + b.height)) continue;
            for (int fa = a.first; fa <= a.last; ++fa) {
                // Within one placement the inner loop starts after `fa`, as a frame would always
                // overlap itself.
                for (int fb = (i == j ? fa + 1 : b.first); fb <= b.last; ++fb) {
                    int ax = a.FrameX(fa), bx = b.FrameX(fb);
                    if (Overlap(ax, ax + a.width, bx, bx + b.width)) {
                        throw DataError(b.where + ": frame " + std::to_string(fb) +
                                        " overlaps frame " + std::to_string(fa) + " of " +
                                        a.where);
                    }
                }
            }
        }
    }
}

// A band without placements gives zero in every field.
BandFill MeasureBand(const std::vector<Placement>& placements, Band band) {
    BandFill fill;
    std::vector<std::string> sources;
    for (const Placement& p : placements) {
        if (p.band != band) continue;
        fill.frames += p.Count();
        // The pieces of a split record have the same `where`, so a record cut into three rows
        // counts as one while all its frames are counted.
        if (std::find(sources.begin(), sources.end(), p.where) == sources.end()) {
            sources.push_back(p.where);
        }
        fill.framePixels += static_cast<long>(p.Count()) * p.width * p.height;
        // Eighteen frames of 16 x 16 in a row give 18 * 256 = 4608 frame pixels and 305 * 16 =
        // 4880 span pixels.
        fill.spanPixels += static_cast<long>(p.SpanWidth()) * p.height;
        // Relative to the band: a piece 16 high at sheet row 233 in the fixed band reaches 233 +
        // 16 - 200 = 49.
        fill.rowsUsed = std::max(fill.rowsUsed, p.y + p.height - BandTop(band));
    }
    fill.records = static_cast<int>(sources.size());
    return fill;
}

// The error text in DrawSheets spells this set out in numbers, so a change here needs one there
// too.
bool IsSharedColour(int colour) {
    return colour == art::BLACK || colour == art::EMPTY || colour == art::MAP_FRAME ||
           (colour >= 200 && colour <= 255);
}

// Expects placements that passed CheckPlacements, because the copying below does no bounds checks
// of its own.
std::array<SheetPixels, graphicSets> DrawSheets(const std::vector<Placement>& placements,
                                                const FrameDrawer& draw) {
    std::array<SheetPixels, graphicSets> sheets;
    for (SheetPixels& s : sheets) {
        s.assign(static_cast<size_t>(sheetWidth) * sheetHeight, art::CLEAR);
    }
    // Each call starts from a fresh canvas, so nothing carries over between frames or sets. Every
    // refusal names the record, the frame and the set.
    auto drawOne = [&](const Placement& p, int frame, int set) {
        art::Canvas canvas(p.width, p.height, art::CLEAR);
        std::string which = "frame " + std::to_string(frame) + " (set " + std::to_string(set) + ")";
        bool drawn = false;
        try {
            // A standard exception from the drawer is rethrown as a DataError with its message
            // kept; anything else passes through unchanged.
            drawn = draw(frame, set, canvas);
        } catch (const std::exception& e) {
            throw DataError(p.where + ": " + which + ": drawing failed: " + e.what());
        }
        if (!drawn) {
            throw DataError(p.where + ": " + which + " has no art");
        }
        // The drawer gets the canvas by reference and could replace it. `put` copies by the
        // canvas's own size, so a larger one would run over neighbouring frames.
        if (canvas.Width() != p.width || canvas.Height() != p.height) {
            throw DataError(p.where + ": " + which + " came back " + std::to_string(canvas.Width()) +
                            " x " + std::to_string(canvas.Height()) + ", not " +
                            std::to_string(p.width) + " x " + std::to_string(p.height));
        }
        if (p.band == Band::Fixed) {
            for (uint8_t c : canvas.Pixels()) {
                if (!IsSharedColour(c)) {
                    throw DataError(p.where + ": " + which + " uses colour " + std::to_string(c) +
                                    ", which differs between sets; the fixed band may use only "
                                    "0, 6, 10 and 200..255");
                }
            }
        }
        return canvas;
    };
    // Copies whole rows, CLEAR pixels included, to offset (y + row) * 320 + x: row 201 starts at
    // 64320.
    auto put = [&](SheetPixels& sheet, const art::Canvas& canvas, int x, int y) {
        for (int row = 0; row < canvas.Height(); ++row) {
            std::copy_n(canvas.Pixels().begin() + static_cast<long>(row) * canvas.Width(),
                        canvas.Width(),
                        sheet.begin() + static_cast<long>(y + row) * sheetWidth + x);
        }
    };
    for (const Placement& p : placements) {
        for (int frame = p.first; frame <= p.last; ++frame) {
            if (p.band == Band::Fixed) {
                // Drawn once and copied to all sheets, which is what keeps the fixed band
                // identical in each of them.
                art::Canvas canvas = drawOne(p, frame, 0);
                for (SheetPixels& sheet : sheets) put(sheet, canvas, p.FrameX(frame), p.y);
            } else {
                // Sets count from 1 and the array from 0, hence set - 1.
                for (int set = 1; set <= graphicSets; ++set) {
                    put(sheets[set - 1], drawOne(p, frame, set), p.FrameX(frame), p.y);
                }
            }
        }
    }
    return sheets;
}

// Writes one line per placement in the order given. A row lists only its first frame's position;
// the others follow from the width and the one-pixel gap, as in FrameX.
std::string SpriteListText(const std::vector<Placement>& placements) {
    std::string text = "trudgel_sprites\n";
    for (const Placement& p : placements) {
        // A label word: the record's file and line, e.g. "creatures_12".
        std::string label;
        // Takes the text before the first dot, or all of it when there is none. Other characters
        // become underscores so that the label stays one word.
        for (char c : p.where.substr(0, p.where.find('.'))) {
            bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            label += plain ? c : '_';
        }
        // The last colon is used, so earlier ones do no harm. Without a colon the line part is
        // empty and the label ends in an underscore.
        size_t colon = p.where.rfind(':');
        std::string line = colon == std::string::npos ? "" : p.where.substr(colon + 1);
        // The name is cut to 40 characters before the line number is added, so the number is never
        // lost.
        label = label.substr(0, 40) + "_" + line;
        text += label;
        if (p.first == p.last) {
            text += " 9999 " + std::to_string(p.first);
        } else {
            text += " 9998 " + std::to_string(p.first) + " " + std::to_string(p.last);
        }
        for (int v : {p.x, p.y, p.width, p.height, p.hotX, p.hotY}) {
            text += " " + std::to_string(v);
        }
        text += "\n";
    }
    text += "end 9997\n";
    return text;
}

}  // namespace content
