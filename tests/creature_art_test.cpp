// The creature frames 158..375: their catalogue records agree with the art,
// they use only colours that look the same in every graphic set, and the
// hot spot sits where the behaviours expect the feet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/art/art.h"

namespace {

struct Record {
    int first, last, width, height, hotX, hotY;
    std::string band;
};

std::vector<Record> ReadCatalogue() {
    std::ifstream in(std::string(TRUDGEL_SOURCE_DIR) + "/content/catalogue/creatures.cat");
    EXPECT_TRUE(in.good()) << "creatures.cat not found";
    std::vector<Record> records;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        line = line.substr(0, line.find('|'));
        std::istringstream fields(line);
        Record r;
        if (!(fields >> r.first)) continue;  // blank or comment
        fields >> r.last >> r.width >> r.height >> r.hotX >> r.hotY >> r.band;
        EXPECT_FALSE(fields.fail()) << "bad record: " << line;
        records.push_back(r);
    }
    return records;
}

const Record* RecordOf(const std::vector<Record>& records, int frame) {
    for (const Record& r : records) {
        if (frame >= r.first && frame <= r.last) return &r;
    }
    return nullptr;
}

art::Canvas Draw(const Record& r, int frame) {
    art::Canvas canvas(r.width, r.height);
    EXPECT_TRUE(art::DrawCreatureFrame(frame, 0, canvas)) << "frame " << frame;
    return canvas;
}

TEST(CreatureArt, CatalogueListsEveryCreatureFrameOnceAndTheArtDrawsIt) {
    std::vector<Record> records = ReadCatalogue();
    ASSERT_FALSE(records.empty());
    std::vector<int> seen(400, 0);
    long sheetArea = 0;
    for (const Record& r : records) {
        EXPECT_EQ(r.band, "fixed") << "record " << r.first;
        EXPECT_TRUE(r.hotX >= 0 && r.hotX < r.width && r.hotY >= 0 && r.hotY < r.height)
            << "hot spot outside record " << r.first;
        for (int f = r.first; f <= r.last; ++f) {
            ASSERT_TRUE(f >= 158 && f <= 375) << "frame " << f << " is not a creature frame";
            ++seen[f];
            art::Canvas canvas = Draw(r, f);
            bool drawn = false;
            for (uint8_t c : canvas.Pixels()) drawn = drawn || c != art::CLEAR;
            EXPECT_TRUE(drawn) << "frame " << f << " is empty";
        }
        sheetArea += static_cast<long>(r.last - r.first + 1) * (r.width + 1) * (r.height + 1);
    }
    for (int f = 158; f <= 375; ++f) EXPECT_EQ(seen[f], 1) << "frame " << f;
    // The creatures' share of the fixed band, gaps included.
    EXPECT_LE(sheetArea, 62000);

    // The neighbours belong to other modules.
    art::Canvas any(8, 11);
    EXPECT_FALSE(art::DrawCreatureFrame(157, 0, any));
    EXPECT_FALSE(art::DrawCreatureFrame(376, 0, any));
}

TEST(CreatureArt, CanvasOfTheWrongSizeIsRefusedByName) {
    // Frame 158 is a Walker frame; a canvas one column short must not be drawn into.
    art::Canvas wrong(7, 11);
    try {
        art::DrawCreatureFrame(158, 0, wrong);
        FAIL() << "a wrong-sized canvas was accepted";
    } catch (const std::invalid_argument& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("158"), std::string::npos) << message;
        EXPECT_NE(message.find("7x11"), std::string::npos) << message;
    }
}

TEST(CreatureArt, FramesUseOnlyColoursSharedByEverySet) {
    std::set<int> allowed = {art::CLEAR, art::BLACK};
    for (int c = 216; c <= 223; ++c) allowed.insert(c);                       // creature colours
    for (int c = art::ROTATE_FIRST; c <= art::ROTATE_LAST; ++c) allowed.insert(c);  // splashes
    for (int c = art::PARTICLE_FIRST; c <= 255; ++c) allowed.insert(c);        // flames, sparkles
    for (const Record& r : ReadCatalogue()) {
        for (int f = r.first; f <= r.last; ++f) {
            art::Canvas canvas = Draw(r, f);
            for (int y = 0; y < r.height; ++y) {
                for (int x = 0; x < r.width; ++x) {
                    ASSERT_TRUE(allowed.count(canvas.Get(x, y)))
                        << "frame " << f << " uses colour " << int(canvas.Get(x, y)) << " at (" << x
                        << "," << y << ")";
                }
            }
        }
    }
}

TEST(CreatureArt, CreatureColoursAreItsOwnEightAndDistinct) {
    art::Rgb palette[256];
    for (art::Rgb& e : palette) e = {1, 2, 3};
    art::AddCreatureColours(palette);
    std::set<std::vector<int>> distinct;
    for (int i = 0; i < 256; ++i) {
        bool mine = i >= 216 && i <= 223;
        bool untouched = palette[i].r == 1 && palette[i].g == 2 && palette[i].b == 3;
        EXPECT_EQ(mine, !untouched) << "entry " << i;
        if (mine) distinct.insert({palette[i].r, palette[i].g, palette[i].b});
    }
    EXPECT_EQ(distinct.size(), 8u);
}

// Opaque rows and columns of a frame, relative to its hot spot.
struct Extent {
    int lowestRow = -1000;   // largest y - hotY with a pixel
    int rightmost = -1000;   // largest x - hotX with a pixel
    bool footOnHotRow = false;  // a pixel on the hot row near the hot column
};

Extent Measure(const Record& r, const art::Canvas& canvas) {
    Extent e;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            uint8_t c = canvas.Get(x, y);
            if (c == art::CLEAR) continue;
            e.lowestRow = std::max(e.lowestRow, y - r.hotY);
            e.rightmost = std::max(e.rightmost, x - r.hotX);
            if (y == r.hotY && std::abs(x - r.hotX) <= 2) e.footOnHotRow = true;
        }
    }
    return e;
}

TEST(CreatureArt, StandingCreaturesHaveTheirFeetOnTheHotSpotRow) {
    // The ground is the row below the hot spot: nothing hangs below the
    // feet and a foot touches the hot row in every frame.
    struct Case {
        const char* behaviour;
        int first, last;
    };
    const Case cases[] = {
        {"Walker", 158, 165},  {"Faller", 166, 169},   {"Climber", 170, 177},
        {"Screamer", 194, 209}, {"Blocker", 226, 241}, {"Builder", 280, 295},
        {"Shrugger", 296, 303}, {"Digger", 304, 319},  {"Basher", 320, 351},
        {"Miner before its step", 352, 369},           {"Hopper at the end", 185, 185},
    };
    std::vector<Record> records = ReadCatalogue();
    for (const Case& c : cases) {
        for (int f = c.first; f <= c.last; ++f) {
            const Record* r = RecordOf(records, f);
            ASSERT_NE(r, nullptr) << f;
            Extent e = Measure(*r, Draw(*r, f));
            bool tool = f >= 352;  // the Miner's pick may strike below its feet
            if (!tool) {
                EXPECT_EQ(e.lowestRow, 0) << c.behaviour << " frame " << f;
            }
            EXPECT_TRUE(e.footOnHotRow) << c.behaviour << " frame " << f;
        }
    }
}

TEST(CreatureArt, ClimberAndHopperKeepOutOfTheirWall) {
    std::vector<Record> records = ReadCatalogue();
    // The Climber's wall starts one column right of its hot spot: it is
    // drawn pressed against it, never into it.
    for (int f = 170; f <= 177; ++f) {
        const Record* r = RecordOf(records, f);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Measure(*r, Draw(*r, f)).rightmost, 0) << "Climber frame " << f;
    }
    // The Hopper stands on the wall's top (hot spot column and row), made
    // where the Climber was one column left and seven rows lower: below
    // its hot row the wall fills the hot column and beyond.
    for (int f = 178; f <= 185; ++f) {
        const Record* r = RecordOf(records, f);
        ASSERT_NE(r, nullptr);
        art::Canvas canvas = Draw(*r, f);
        for (int y = r->hotY + 1; y < r->height; ++y) {
            for (int x = r->hotX; x < r->width; ++x) {
                EXPECT_EQ(canvas.Get(x, y), art::CLEAR)
                    << "Hopper frame " << f << " draws into the wall at (" << x - r->hotX << ","
                    << y - r->hotY << ")";
            }
        }
    }
    const Record* hopper = RecordOf(records, 178);
    ASSERT_NE(hopper, nullptr);
    EXPECT_GE(Measure(*hopper, Draw(*hopper, 178)).lowestRow, 5)
        << "the Hopper's first frame should still hang down where the Climber was";
}

}  // namespace
