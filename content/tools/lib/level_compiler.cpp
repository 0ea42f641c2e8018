// The level compiler: source parsing, terrain shapes, the record writer,
// the read-back through the game's reader and the rated-set packer.

#include "content/tools/lib/level_compiler.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "content/art/art.h"
#include "content/tools/lib/level_objects.h"
#include "shell/fatal_error.h"

namespace content {

// Turns the text source of a level into the byte record the game loads, and can pack thirty such
// records into one rated set. Parser walks the text line by line and fills a LevelDesign, drawing
// terrain straight into its pixel field, then checks rules that span several lines.
// EncodeLevelRecord writes the design out as bytes, and VerifyLevelRecord feeds those bytes to the
// game's own reading functions and compares the outcome with the design. CompileHomeMade joins
// these last two steps, while PackRatedSet places finished records at fixed offsets and reads each
// one back from there. Errors in the input are thrown as LevelError, so the first one ends the
// work.
const char* const skillNames[skillCount] = {"climber", "floater", "exploder", "blocker",
                                            "builder", "basher",  "miner",    "digger"};

// The field is stored row by row, so pixel (x, y) is at index y * levelFieldWidth + x. It starts
// out as emptyColour and not as 0, because Plot and the encoder test for emptyColour to tell holes
// from ground.
Terrain EmptyTerrain() {
    return Terrain(static_cast<size_t>(levelFieldWidth) * levelFieldHeight, emptyColour);
}

// Letters and digits are tested by explicit ASCII ranges, so the locale has no say in the result.
// An empty title passes here; the length is checked separately by ParseTitle and
// EncodeLevelRecord.
bool TitleCharactersValid(const std::string& title) {
    for (char c : title) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && std::strchr(" :!?.,'", c) == nullptr) {
            return false;
        }
    }
    return true;
}

// ---- source parsing --------------------------------------------------------------

namespace {

// Shape coordinates may lie a little outside the field (the part outside is
// dropped); this bounds them so no shape runs for ever.
constexpr int coordinateMin = -1000;
// Radii are read with the same limits, so the squares in FillEllipse stay far below the range of
// an int.
constexpr int coordinateMax = 2000;

// Statements that draw terrain, which needs the set's textures.
const char* const terrainKeywords[] = {"texture", "rect", "disc", "ellipse", "polygon", "line",
                                       "carve",   "paint"};

// How a shape changes the pixels it covers: Add writes the brush colour everywhere, Carve empties
// them, and Paint recolours pixels that are already solid and leaves empty ones alone.
enum class Mode { Add, Carve, Paint };

// The texture index refers to textureNames_ and counts only for SetTexture. The default value is
// the first texture of the set, which is what a source draws with until it has a 'texture' line.
struct Brush {
    enum Kind { SetTexture, Steel } kind = SetTexture;
    int texture = 0;
};

// Reads one source text, once: line_, seen_ and the brush carry over from line to line and are not
// reset, so each text needs a new Parser.
class Parser {
public:
    // The text is kept by reference, not copied, so the caller's string has to live until Run
    // returns.
    Parser(const std::string& text, const std::string& fileName) : text_(text) {
        design_.file = fileName;
    }

    // Line numbers are counted before anything is stripped, so messages match what an editor
    // shows. A '#' starts a comment anywhere in a line, even inside a title.
    LevelDesign Run() {
        std::istringstream in(text_);
        std::string raw;
        while (std::getline(in, raw)) {
            ++line_;
            // getline leaves the carriage return of a CR LF ending in place; without this it would
            // end up in the text of the line.
            if (!raw.empty() && raw.back() == '\r') {
                raw.pop_back();
            }
            const size_t hash = raw.find('#');
            const std::string content = hash == std::string::npos ? raw : raw.substr(0, hash);
            ParseLine(content);
        }
        if (line_ == 0) {
            line_ = 1;
        }
        // Checks that need the whole source, such as save against release, wait until here so that
        // header lines may come in any order.
        Finish();
        return design_;
    }

private:
    // Names the line being parsed. During Finish that is the last line of the text, which is why
    // checks there use FailAt when they know a better one.
    [[noreturn]] void Fail(const std::string& message) const { FailAt(line_, message); }
    [[noreturn]] void FailAt(int line, const std::string& message) const {
        throw LevelError(design_.file + ":" + std::to_string(line) + ": " + message);
    }

    // Splits at white space and drops empty words, so indentation and runs of blanks have no
    // meaning except inside a title.
    static std::vector<std::string> Split(const std::string& s) {
        std::vector<std::string> words;
        std::istringstream in(s);
        std::string w;
        while (in >> w) {
            words.push_back(w);
        }
        return words;
    }

    // A whole number in lo..hi; `what` names it in the message.
    int Number(const std::string& word, const std::string& what, int lo, int hi) const {
        // A lone '-' or an empty word leaves no digits to look at, so it is refused as not being a
        // number. A leading '+' is refused too.
        const size_t start = word[0] == '-' ? 1 : 0;
        bool digits = start < word.size();
        for (size_t k = start; k < word.size() && digits; ++k) {
            digits = word[k] >= '0' && word[k] <= '9';
        }
        if (!digits) {
            Fail(what + " must be a whole number, not '" + word + "'");
        }
        const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
        // More than six digits are turned away before std::stoi sees them, so the conversion
        // cannot overflow. Leading zeros count as well: 0000005 has seven digits and is refused.
        if (word.size() - start > 6) {
            Fail(what + " must be " + range + ", not " + word);
        }
        const int value = std::stoi(word);
        if (value < lo || value > hi) {
            Fail(what + " must be " + range + ", not " + word);
        }
        return value;
    }

    // The count includes the keyword itself, so a line with one value has a count of 2. The words
    // behind it may be indexed freely once this returns.
    void ExpectCount(const std::vector<std::string>& w, size_t count, const std::string& usage) {
        if (w.size() != count) {
            Fail("'" + w[0] + "' takes " + usage);
        }
    }

    // Each header line appears once.
    void Once(const std::string& keyword) {
        // Looks for an earlier line with the same keyword and otherwise records this one. Seen and
        // the required-line check in Finish rely on that record, so a header branch that skips
        // Once would look as if it were missing.
        for (const auto& [name, line] : seen_) {
            if (name == keyword) {
                Fail("second '" + keyword + "' line (the first is on line " +
                     std::to_string(line) + ")");
            }
        }
        seen_.push_back({keyword, line_});
    }

    bool Seen(const std::string& keyword) const {
        for (const auto& entry : seen_) {
            if (entry.first == keyword) {
                return true;
            }
        }
        return false;
    }

    // Dispatches on the first word. Lines that are blank or hold just a comment give no words and
    // are passed over.
    void ParseLine(const std::string& content) {
        std::vector<std::string> w = Split(content);
        if (w.empty()) {
            return;
        }
        const std::string& key = w[0];
        if (key == "title") {
            ParseTitle(content);
        } else if (key == "slot") {
            Once(key);
            ExpectCount(w, 2, "one number, the HomeMade slot 1..96");
            design_.slot = Number(w[1], "slot", 1, homeMadeSlots);
        } else if (key == "set") {
            Once(key);
            ExpectCount(w, 2, "one number, the graphic set 1..5");
            design_.setNumber = Number(w[1], "set", 1, 5);
            // The textures must be loaded at once, because terrain lines are drawn as they are
            // read and not collected for later.
            LoadTextureNames();
        } else if (key == "time") {
            Once(key);
            ExpectCount(w, 2, "minutes:seconds, e.g. 'time 5:00'");
            ParseTime(w[1]);
        } else if (key == "release") {
            Once(key);
            ExpectCount(w, 2, "one number, how many creatures come out");
            design_.release = Number(w[1], "release", 1, 100);
        } else if (key == "save") {
            Once(key);
            ExpectCount(w, 2, "one number, how many must be saved");
            // The lower limit is 0, unlike for release. That save is not above release is checked
            // in Finish, since either line may come first.
            design_.save = Number(w[1], "save", 0, 100);
        } else if (key == "rate") {
            Once(key);
            ExpectCount(w, 2, "one number, the release rate 1..99");
            design_.rate = Number(w[1], "rate", 1, 99);
        } else if (key == "view") {
            Once(key);
            ExpectCount(w, 2, "one number, the scroll position in pixels 0..640");
            // Stored in steps of four pixels, rounded to the nearest step: 5 gives 7 / 4 = 1, 6
            // gives 8 / 4 = 2, and the maximum 640 gives 642 / 4 = 160, which fits the single byte
            // of the record.
            design_.view = (Number(w[1], "view", 0, 640) + 2) / 4;
        } else if (key == "skills") {
            // There is no call of Once here, so skills may be spread over several lines;
            // ParseSkills guards against repeats skill by skill.
            ParseSkills(w);
        } else if (key == "entrance" || key == "exit" || key == "water" || key == "fire" ||
                   key == "trap") {
            ParseObject(w);
        } else if (key == "steel" || key == "oneway-left" || key == "oneway-right") {
            ParseArea(w);
        } else if (std::find(std::begin(terrainKeywords), std::end(terrainKeywords), key) !=
                   std::end(terrainKeywords)) {
            // Holds for every terrain keyword, even for carve, which takes no colour from a
            // texture. Objects and areas do not depend on the set and may stand before it.
            if (!Seen("set")) {
                Fail("'" + key + "' before the 'set' line: terrain needs the set's textures");
            }
            ParseTerrain(w);
        } else {
            Fail("unknown keyword '" + key + "'");
        }
    }

    // Works on the unsplit line so that blanks within the title survive. The line '  title  My
    // Level ' gives 'My  Level': the outer blanks go, the inner two stay.
    void ParseTitle(const std::string& content) {
        Once("title");
        // The first match is the keyword itself, as it is the first word of the line; a title that
        // contains 'title' again does no harm.
        size_t start = content.find("title") + 5;
        size_t first = content.find_first_not_of(" \t", start);
        size_t last = content.find_last_not_of(" \t");
        const std::string title =
            first == std::string::npos ? std::string() : content.substr(first, last - first + 1);
        if (title.empty() || title.size() > static_cast<size_t>(levelTitleMax)) {
            Fail("title must be 1.." + std::to_string(levelTitleMax) + " characters long, not " +
                 std::to_string(title.size()));
        }
        // Characters are tested one at a time so that the message can quote the one at fault.
        for (char c : title) {
            if (!TitleCharactersValid(std::string(1, c))) {
                Fail(std::string("title character '") + c +
                     "' is not in the game's font (letters, digits, space and : ! ? . , ')");
            }
        }
        design_.title = title;
    }

    void ParseTime(const std::string& word) {
        const size_t colon = word.find(':');
        // The distance from the colon to the end must be 3, which demands two digits of seconds.
        // '5:00' has its colon at 1 and four characters, so 4 - 1 = 3 passes; '5:0' does not.
        if (colon == std::string::npos || colon == 0 || word.size() - colon != 3) {
            Fail("time must be minutes:seconds, e.g. 5:00, not '" + word + "'");
        }
        design_.minutes = Number(word.substr(0, colon), "time minutes", 0, 99);
        design_.seconds = Number(word.substr(colon + 1), "time seconds", 0, 59);
        if (design_.minutes == 0 && design_.seconds == 0) {
            Fail("time must be more than 0:00");
        }
    }

    void ParseSkills(const std::vector<std::string>& w) {
        // The keyword plus whole pairs always makes an odd number of words, and at least three:
        // 'skills digger 5'.
        if (w.size() < 3 || w.size() % 2 == 0) {
            Fail("'skills' takes pairs of a skill name and a count, e.g. 'skills digger 5'");
        }
        for (size_t i = 1; i < w.size(); i += 2) {
            int skill = -1;
            for (int s = 0; s < skillCount; ++s) {
                if (w[i] == skillNames[s]) {
                    skill = s;
                }
            }
            if (skill < 0) {
                std::string known;
                for (int s = 0; s < skillCount; ++s) {
                    known += (s ? ", " : "") + std::string(skillNames[s]);
                }
                Fail("unknown skill '" + w[i] + "' (skills are: " + known + ")");
            }
            // Zero means the skill has not been given yet, which works because lines are counted
            // from 1. The array lives as long as the parser, so a repeat on a later line is caught
            // too.
            if (skillLines_[skill] != 0) {
                Fail("skill '" + w[i] + "' given twice (first on line " +
                     std::to_string(skillLines_[skill]) + ")");
            }
            skillLines_[skill] = line_;
            design_.skills[skill] = Number(w[i + 1], w[i] + " count", 0, 99);
        }
    }

    // Optional trailing words, each at most once.
    std::vector<bool> Options(const std::vector<std::string>& w, size_t from,
                              const std::vector<std::string>& allowed) {
        // The flags come back in the order of 'allowed', not in the order of the line, so callers
        // index them by position in the list they passed. The words themselves may be written in
        // any order.
        std::vector<bool> given(allowed.size(), false);
        for (size_t i = from; i < w.size(); ++i) {
            auto it = std::find(allowed.begin(), allowed.end(), w[i]);
            if (it == allowed.end()) {
                std::string list;
                for (size_t k = 0; k < allowed.size(); ++k) {
                    list += (k ? ", " : "") + allowed[k];
                }
                Fail("unknown word '" + w[i] + "' after '" + w[0] + "'" +
                     (allowed.empty() ? std::string() : " (it takes: " + list + ")"));
            }
            const size_t k = static_cast<size_t>(it - allowed.begin());
            if (given[k]) {
                Fail("'" + w[i] + "' given twice");
            }
            given[k] = true;
        }
        return given;
    }

    // items and itemLines grow together and must keep the same length: Finish uses the index of an
    // item to find the line it came from.
    void AddItem(const LevelItem& item) {
        if (design_.items.size() >= static_cast<size_t>(levelItemMax)) {
            Fail("more than " + std::to_string(levelItemMax) + " objects and areas");
        }
        design_.items.push_back(item);
        design_.itemLines.push_back(line_);
    }

    // Fields that a kind of object does not take keep the defaults of LevelItem. SameItem compares
    // those fields as well when the record is read back.
    void ParseObject(const std::vector<std::string>& w) {
        const std::string& key = w[0];
        LevelItem item;
        auto position = [&](size_t at) {
            // The limit of 999 comes from the record, where PutItem writes each coordinate as
            // three decimal digits.
            item.x = Number(w[at], key + " x", 0, 999);
            item.y = Number(w[at + 1], key + " y", 0, 999);
        };
        if (key == "entrance") {
            // Just the minimum is tested here; surplus words go to Options, which accepts 'front'
            // and names anything else in its message.
            if (w.size() < 4) {
                Fail("'entrance' takes x y number [front]");
            }
            item.type = ITEM_ENTRANCE;
            position(1);
            item.entrance = static_cast<uint8_t>(Number(w[3], "entrance number", 1, 4));
            item.inFront = Options(w, 4, {"front"})[0];
        } else if (key == "exit") {
            if (w.size() < 3) {
                Fail("'exit' takes x y [inactive] [front]");
            }
            item.type = ITEM_EXIT;
            position(1);
            std::vector<bool> o = Options(w, 3, {"inactive", "front"});
            // An exit works unless the line says otherwise, so the word given in the source is the
            // opposite of the stored flag.
            item.active = !o[0];
            item.inFront = o[1];
        } else if (key == "water") {
            if (w.size() < 3) {
                Fail("'water' takes x y [front]");
            }
            item.type = ITEM_WATER;
            position(1);
            item.inFront = Options(w, 3, {"front"})[0];
        } else if (key == "fire") {
            if (w.size() < 4) {
                Fail("'fire' takes a kind 7..9, x y [front] [mirrored]");
            }
            // The kind number of a fire or trap is also its item type. PutItem writes both, the
            // type in front of the position and the kind behind it.
            item.type = item.kind = static_cast<uint8_t>(Number(w[1], "fire kind", 7, 9));
            position(2);
            std::vector<bool> o = Options(w, 4, {"front", "mirrored"});
            item.inFront = o[0];
            item.mirrored = o[1];
        } else {
            // A trap takes no optional words, so the count must match exactly.
            if (w.size() != 4) {
                Fail("'trap' takes a kind 10..14, x y");
            }
            item.type = item.kind = static_cast<uint8_t>(Number(w[1], "trap kind", 10, 14));
            position(2);
        }
        AddItem(item);
    }

    void ParseArea(const std::vector<std::string>& w) {
        const std::string& key = w[0];
        ExpectCount(w, 5, "an inclusive rectangle: left top right bottom");
        LevelItem item;
        item.areaType = key == "steel" ? AREA_STEEL
                        : key == "oneway-left" ? AREA_ONEWAY_LEFT
                                               : AREA_ONEWAY_RIGHT;
        // The area constants serve as item types too, and the record holds the value twice: before
        // and after the rectangle.
        item.type = item.areaType;
        item.left = Number(w[1], key + " left", 0, 999);
        item.top = Number(w[2], key + " top", 0, 999);
        item.right = Number(w[3], key + " right", 0, 999);
        item.bottom = Number(w[4], key + " bottom", 0, 999);
        // The edges are inclusive, so left equal to right is allowed and gives an area one unit
        // wide. Reversed corners are refused here, whereas FillRect swaps them for terrain.
        if (item.left > item.right || item.top > item.bottom) {
            Fail(key + " rectangle has its corners the wrong way round (left <= right and "
                       "top <= bottom)");
        }
        AddItem(item);
    }

    // ---- terrain ----

    void LoadTextureNames() {
        // Also puts the brush back to texture 0, since an index chosen for another set would mean
        // nothing in this one.
        textureNames_.clear();
        const int count = art::TextureCount(design_.setNumber);
        for (int i = 0; i < count; ++i) {
            textureNames_.push_back(art::TextureName(design_.setNumber, i));
        }
        brush_ = Brush{};
    }

    // Takes the words by value because the mode word is removed below. After that a plain shape
    // and a carved or painted one look the same, with the shape name at w[0].
    void ParseTerrain(std::vector<std::string> w) {
        if (w[0] == "texture") {
            ExpectCount(w, 2, "one texture name");
            SelectTexture(w[1]);
            return;
        }
        Mode mode = Mode::Add;
        if (w[0] == "carve" || w[0] == "paint") {
            mode = w[0] == "carve" ? Mode::Carve : Mode::Paint;
            w.erase(w.begin());
            if (w.empty()) {
                Fail("'carve' and 'paint' need a shape: rect, disc, ellipse, polygon or line");
            }
        }
        // Adding and painting need a colour from the set, but carving just clears pixels and works
        // without one.
        if (textureNames_.empty() && mode != Mode::Carve) {
            Fail("set " + std::to_string(design_.setNumber) + " has no textures");
        }
        std::vector<int> v;
        auto coords = [&](size_t from) {
            for (size_t i = from; i < w.size(); ++i) {
                v.push_back(Number(w[i], w[0] + " coordinate", coordinateMin, coordinateMax));
            }
        };
        // Bound after the erase above, so it names the shape and not 'carve' or 'paint'.
        const std::string& shape = w[0];
        if (shape == "rect") {
            ExpectCount(w, 5, "left top right bottom (inclusive)");
            coords(1);
            FillRect(v[0], v[1], v[2], v[3], mode);
        } else if (shape == "disc") {
            ExpectCount(w, 4, "centre x, centre y and radius");
            coords(1);
            if (v[2] < 0) {
                Fail("disc radius must not be negative");
            }
            FillEllipse(v[0], v[1], v[2], v[2], mode);
        } else if (shape == "ellipse") {
            ExpectCount(w, 5, "centre x, centre y, radius x and radius y");
            coords(1);
            if (v[2] < 0 || v[3] < 0) {
                Fail("ellipse radii must not be negative");
            }
            FillEllipse(v[0], v[1], v[2], v[3], mode);
        } else if (shape == "polygon") {
            // The shape name plus x y pairs makes an odd count, and three points need 1 + 6 = 7
            // words.
            if (w.size() < 7 || w.size() % 2 == 0) {
                Fail("'polygon' takes three or more points x y x y x y ...");
            }
            coords(1);
            FillPolygon(v, mode);
        } else if (shape == "line") {
            // The width adds one word to the name and the pairs, so the count is even here, and
            // two points need 2 + 4 = 6 words.
            if (w.size() < 6 || w.size() % 2 == 1) {
                Fail("'line' takes a width and two or more points x y x y ...");
            }
            const int width = Number(w[1], "line width", 1, 100);
            // Starts behind the width, so v holds nothing but points, as FillLine expects.
            coords(2);
            FillLine(width, v, mode);
        } else {
            Fail("unknown shape '" + shape + "' (shapes are: rect, disc, ellipse, polygon, line)");
        }
    }

    // The names of the set are searched first, so 'steel' means the steel brush unless the set has
    // a texture of that name. The choice stays in force for later lines until another 'texture' or
    // 'set' line.
    void SelectTexture(const std::string& name) {
        for (size_t i = 0; i < textureNames_.size(); ++i) {
            if (textureNames_[i] == name) {
                brush_ = Brush{Brush::SetTexture, static_cast<int>(i)};
                return;
            }
        }
        if (name == "steel") {
            brush_ = Brush{Brush::Steel, 0};
            return;
        }
        std::string list;
        for (const std::string& t : textureNames_) {
            list += t + ", ";
        }
        Fail("unknown texture '" + name + "' (set " + std::to_string(design_.setNumber) +
             " has: " + list + "steel)");
    }

    // The one place where shapes write pixels. Coordinates outside the field are dropped here,
    // which also covers callers that do not clip for themselves.
    void Plot(int x, int y, Mode mode) {
        if (x < 0 || y < 0 || x >= levelFieldWidth || y >= levelFieldHeight) {
            return;
        }
        uint8_t& pixel = design_.terrain[static_cast<size_t>(y) * levelFieldWidth + x];
        if (mode == Mode::Carve) {
            pixel = emptyColour;
            return;
        }
        if (mode == Mode::Paint && pixel == emptyColour) {
            return;
        }
        // The colour is looked up by field position and not by position within the shape, so
        // neighbouring or overlapping shapes drawn with one texture join without a seam.
        const uint8_t colour = brush_.kind == Brush::Steel
                                   ? art::SteelTexture(design_.setNumber, x, y)
                                   : art::TextureColour(design_.setNumber, brush_.texture, x, y);
        // Neither value can stand for solid ground: emptyColour marks a hole in the field, and
        // EncodeLevelColumn writes 0 for a hole within a column. A pixel with one of them would be
        // read back as empty.
        if (colour == 0 || colour == emptyColour) {
            Fail("texture gives colour " + std::to_string(colour) + " at (" + std::to_string(x) +
                 ", " + std::to_string(y) + "); terrain colours must not be 0 or 6");
        }
        pixel = colour;
    }

    // Either pair of opposite corners will do. The loops are cut to the field beforehand, so a
    // rectangle reaching far outside costs no extra steps.
    void FillRect(int x0, int y0, int x1, int y1, Mode mode) {
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        for (int y = std::max(y0, 0); y <= std::min(y1, levelFieldHeight - 1); ++y) {
            for (int x = std::max(x0, 0); x <= std::min(x1, levelFieldWidth - 1); ++x) {
                Plot(x, y, mode);
            }
        }
    }

    // Pixels whose centre offset (dx, dy) from the centre lies inside the
    // ellipse grown by half a pixel; a radius of 0 gives a line of pixels.
    void FillEllipse(int cx, int cy, int rx, int ry, Mode mode) {
        // The half pixel rounds small shapes out. With radius 1 a corner gives 1 / 2.25 + 1 / 2.25
        // = 0.89, so the disc is a full 3 x 3 block; with radius 2 a corner gives 4 / 6.25 + 4 /
        // 6.25 = 1.28 and is left out. It also keeps the divisor above zero for radius 0.
        const double ax = rx + 0.5, ay = ry + 0.5;
        // Starting at -cy and ending at levelFieldHeight - 1 - cy keeps cy + dy within the field;
        // the inner loop does the same for columns.
        for (int dy = std::max(-ry, -cy); dy <= std::min(ry, levelFieldHeight - 1 - cy); ++dy) {
            for (int dx = std::max(-rx, -cx); dx <= std::min(rx, levelFieldWidth - 1 - cx); ++dx) {
                if ((dx * dx) / (ax * ax) + (dy * dy) / (ay * ay) <= 1.0) {
                    Plot(cx + dx, cy + dy, mode);
                }
            }
        }
    }

    // Even-odd fill of the pixels whose centres lie inside the outline.
    void FillPolygon(const std::vector<int>& v, Mode mode) {
        const size_t n = v.size() / 2;
        // Reads the first point without a check, so the caller must pass at least one;
        // ParseTerrain demands three.
        int top = v[1], bottom = v[1];
        for (size_t i = 0; i < n; ++i) {
            top = std::min(top, v[2 * i + 1]);
            bottom = std::max(bottom, v[2 * i + 1]);
        }
        top = std::max(top, 0);
        bottom = std::min(bottom, levelFieldHeight - 1);
        for (int y = top; y <= bottom; ++y) {
            const double cy = y + 0.5;
            std::vector<double> crossings;
            for (size_t i = 0; i < n; ++i) {
                const double x0 = v[2 * i] + 0.5, y0 = v[2 * i + 1] + 0.5;
                // The index wraps round at n, so the last point is joined to the first and the
                // source need not repeat it.
                const double x1 = v[2 * ((i + 1) % n)] + 0.5, y1 = v[2 * ((i + 1) % n) + 1] + 0.5;
                // An edge counts when exactly one of its ends is at or above the scan line. A
                // corner shared by two edges is thus not counted twice on the way through, and
                // level edges are skipped, so y1 - y0 is not zero in the division. The square 0 0
                // 10 0 10 10 0 10 fills columns 0 to 10 of rows 0 to 9.
                if ((y0 <= cy) != (y1 <= cy)) {
                    crossings.push_back(x0 + (cy - y0) * (x1 - x0) / (y1 - y0));
                }
            }
            // A closed outline crosses a row an even number of times. Once sorted, the crossings
            // form pairs of entering and leaving, which is what makes the gaps between pairs stay
            // unfilled.
            std::sort(crossings.begin(), crossings.end());
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                // Picks the pixels whose centres lie between the two crossings. Crossings at 2.7
                // and 6.2 give ceil(2.2) = 3 and floor(5.7) = 5, so pixels 3 to 5 with centres 3.5
                // to 5.5.
                const int from = static_cast<int>(std::ceil(crossings[k] - 0.5));
                const int to = static_cast<int>(std::floor(crossings[k + 1] - 0.5));
                for (int x = std::max(from, 0); x <= std::min(to, levelFieldWidth - 1); ++x) {
                    Plot(x, y, mode);
                }
            }
        }
    }

    // A polyline drawn with a round brush: every pixel whose centre is
    // within width / 2 of a segment.
    void FillLine(int width, const std::vector<int>& v, Mode mode) {
        const double r = width / 2.0;
        // A whole-pixel margin for the search box that is larger than the radius: width 3 has
        // radius 1.5 and reach 2. The distance test below decides which pixels in the box are
        // drawn.
        const int reach = width / 2 + 1;
        // Steps one point at a time, so each segment starts where the last one ended. Pixels near
        // a joint are plotted twice, which changes nothing because Plot gives the same result
        // again.
        for (size_t i = 0; i + 3 < v.size(); i += 2) {
            const double x0 = v[i], y0 = v[i + 1], x1 = v[i + 2], y1 = v[i + 3];
            const int left = std::max(std::min(v[i], v[i + 2]) - reach, 0);
            const int right = std::min(std::max(v[i], v[i + 2]) + reach, levelFieldWidth - 1);
            const int top = std::max(std::min(v[i + 1], v[i + 3]) - reach, 0);
            const int bottom = std::min(std::max(v[i + 1], v[i + 3]) + reach, levelFieldHeight - 1);
            const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
            for (int y = top; y <= bottom; ++y) {
                for (int x = left; x <= right; ++x) {
                    // t is the place along the segment nearest to the pixel, 0 at its start and 1
                    // at its end. Two equal points have no direction, so t stays 0 and a dot is
                    // drawn.
                    double t = length2 == 0 ? 0 : ((x - x0) * dx + (y - y0) * dy) / length2;
                    // Without the clamp the distance would be taken to the endless line through
                    // both points; with it, the ends come out round.
                    t = std::clamp(t, 0.0, 1.0);
                    const double ex = x0 + t * dx - x, ey = y0 + t * dy - y;
                    if (ex * ex + ey * ey <= r * r) {
                        Plot(x, y, mode);
                    }
                }
            }
        }
    }

    // ---- the whole level ----

    void Finish() {
        // These have to be in every source. The slot, view and skills lines may be left out.
        const char* required[] = {"title", "set", "time", "release", "save", "rate"};
        for (const char* key : required) {
            if (!Seen(key)) {
                Fail(std::string("no '") + key + "' line");
            }
        }
        if (design_.save > design_.release) {
            Fail("save (" + std::to_string(design_.save) + ") is more than release (" +
                 std::to_string(design_.release) + ")");
        }

        // Entrances count for the release only when numbered 1 upward
        // without gaps; an unused or doubled number is a mistake.
        int entranceLine[5] = {};
        bool activeExit = false;
        for (size_t i = 0; i < design_.items.size(); ++i) {
            const LevelItem& item = design_.items[i];
            if (item.type == ITEM_ENTRANCE) {
                if (entranceLine[item.entrance] != 0) {
                    FailAt(design_.itemLines[i],
                           "entrance " + std::to_string(item.entrance) +
                               " given twice (first on line " +
                               std::to_string(entranceLine[item.entrance]) + ")");
                }
                entranceLine[item.entrance] = design_.itemLines[i];
            }
            if (item.type == ITEM_EXIT && item.active) {
                activeExit = true;
            }
        }
        if (entranceLine[1] == 0) {
            Fail("no entrance 1: creatures come out of the entrances numbered 1 upward");
        }
        // Entrance 1 is known to exist by now, so comparing each number with the one below finds
        // any gap: with 1, 2 and 4 the test fails at 4, because 3 has no line.
        for (int k = 2; k <= 4; ++k) {
            if (entranceLine[k] != 0 && entranceLine[k - 1] == 0) {
                FailAt(entranceLine[k], "entrance " + std::to_string(k) + " without entrance " +
                                            std::to_string(k - 1) +
                                            ": the game would never use it");
            }
        }
        if (!activeExit) {
            Fail("no active exit: no creature could be saved");
        }

        // A 'slot' line takes precedence over the file name. The slot may still be 0 afterwards;
        // that is accepted here, and CompileHomeMade asks for one when it needs it.
        if (design_.slot == 0) {
            design_.slot = SlotFromName(design_.file);
        }
    }

    // Takes the digits right after the prefix: 'homemade_07_bridge.txt' gives 7. A name without
    // the prefix, or without a digit behind it, gives 0 for no slot, while a number outside the
    // range is an error.
    int SlotFromName(const std::string& file) const {
        const std::string name = std::filesystem::path(file).filename().string();
        const std::string prefix = "homemade_";
        if (name.compare(0, prefix.size(), prefix) != 0) {
            return 0;
        }
        size_t end = prefix.size();
        while (end < name.size() && name[end] >= '0' && name[end] <= '9') {
            ++end;
        }
        if (end == prefix.size()) {
            return 0;
        }
        // Four or more digits are refused as text, so std::stoi below gets a number it can hold.
        if (end - prefix.size() > 3) {
            FailAt(1, "the file name gives slot " + name.substr(prefix.size(), end - prefix.size()) +
                          ", slots are 1..96");
        }
        const int slot = std::stoi(name.substr(prefix.size(), end - prefix.size()));
        if (slot < 1 || slot > homeMadeSlots) {
            FailAt(1, "the file name gives slot " + std::to_string(slot) + ", slots are 1..96");
        }
        return slot;
    }

    const std::string& text_;
    LevelDesign design_;
    int line_ = 0;
    // Header keywords met so far, each with its line number. Skill lines are tracked in
    // skillLines_ instead.
    std::vector<std::pair<std::string, int>> seen_;
    int skillLines_[skillCount] = {};
    std::vector<std::string> textureNames_;
    Brush brush_;
};

}  // namespace

// fileName is not opened; it goes into error messages and may supply the slot number.
LevelDesign ParseLevelSource(const std::string& text, const std::string& fileName) {
    return Parser(text, fileName).Run();
}

// Opened in binary mode, so line endings arrive unchanged and Run removes the carriage returns
// itself.
LevelDesign ReadLevelSource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw LevelError(path + ": cannot open the level source");
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find('\0') != std::string::npos) {
        throw LevelError(path + ": not a text file (it holds a zero byte)");
    }
    return ParseLevelSource(text, path);
}

// ---- the record ----------------------------------------------------------------------

Bytes EncodeLevelColumn(const uint8_t* pixels, int stride) {
    // The pixels of a column are a whole row apart, so 'pixels' points at the top of the column
    // and stride is the width of the field. The result is one of two forms, runs or literal, and
    // both start with the row of the first solid pixel.
    auto at = [&](int row) { return pixels[static_cast<size_t>(row) * stride]; };
    int first = 0;
    while (first < levelFieldHeight && at(first) == emptyColour) {
        ++first;
    }
    if (first == levelFieldHeight) {
        // An empty column is the run form with no runs: start row 0 and the end mark.
        return Bytes{0, 255};
    }
    int last = levelFieldHeight - 1;
    // Needs no lower limit, because the row found above is solid and stops the search.
    while (at(last) == emptyColour) {
        --last;
    }
    // Empty rows inside the covered part are written as colour byte 0.
    auto stored = [&](int row) { return at(row) == emptyColour ? uint8_t{0} : at(row); };

    // Run form: start row, then pairs of length and colour, then 255. Lengths lie between 1 and
    // the field height of 160, so none can be mistaken for the end mark, nor for the 0 that
    // announces the literal form.
    Bytes runs{static_cast<uint8_t>(first)};
    for (int row = first; row <= last;) {
        int end = row;
        while (end + 1 <= last && stored(end + 1) == stored(row)) {
            ++end;
        }
        runs.push_back(static_cast<uint8_t>(end - row + 1));
        runs.push_back(stored(row));
        row = end + 1;
    }
    runs.push_back(255);

    // The literal form ends with the byte 1, so a column containing colour 1 would appear to stop
    // early and has to be written as runs.
    bool literalPossible = true;
    for (int row = first; row <= last; ++row) {
        literalPossible = literalPossible && stored(row) != 1;
    }
    // Start row, the 0 mark, one byte per row and the end byte. Colours 7, 8, 9 in rows 10 to 12
    // take 8 bytes as runs and 6 as the literal 10 0 7 8 9 1; three rows of one colour take 4
    // against 6. Equal sizes go to the runs.
    const size_t literalSize = 2 + static_cast<size_t>(last - first + 1) + 1;
    if (!literalPossible || literalSize >= runs.size()) {
        return runs;
    }
    Bytes literal{static_cast<uint8_t>(first), 0};
    for (int row = first; row <= last; ++row) {
        literal.push_back(stored(row));
    }
    literal.push_back(1);
    return literal;
}

// Each byte of the map stands for a block 10 pixels wide and 8 high and gets the most frequent
// solid colour in it. LevelMapPosition decides which block belongs to which byte, so the order is
// not assumed here.
void DeriveLevelMap(const Terrain& terrain, uint8_t map[levelMapBytes]) {
    for (int index = 0; index < levelMapBytes; ++index) {
        int mx, my;
        LevelMapPosition(index, &mx, &my);
        int counts[256] = {};
        for (int y = my * 8; y < my * 8 + 8; ++y) {
            for (int x = mx * 10; x < mx * 10 + 10; ++x) {
                ++counts[TerrainAt(terrain, x, y)];
            }
        }
        // Empty pixels have no vote: a single solid pixel is enough to give the block its colour,
        // and just a wholly empty block keeps emptyColour.
        counts[emptyColour] = 0;
        int best = emptyColour;
        for (int c = 0; c < 256; ++c) {
            // The comparison is strict and colours are tried upwards, so the lower colour number
            // wins a tie.
            if (counts[c] > (best == emptyColour ? 0 : counts[best])) {
                best = c;
            }
        }
        map[index] = static_cast<uint8_t>(best);
    }
}

namespace {

// Copies the characters without the terminating zero; where the record needs one, it is added
// separately.
void Put(Bytes& b, const char* text) { b.insert(b.end(), text, text + std::strlen(text)); }

// Writes digit values, not characters: 345 becomes the bytes 3, 4, 5. The range check keeps the
// first digit below 10.
void PutThreeDigits(Bytes& b, int value, const std::string& what) {
    if (value < 0 || value > 999) {
        throw LevelError(what + ": " + std::to_string(value) + " does not fit 0..999");
    }
    b.push_back(static_cast<uint8_t>(value / 100));
    b.push_back(static_cast<uint8_t>(value / 10 % 10));
    b.push_back(static_cast<uint8_t>(value % 10));
}

// The type byte comes first and settles how many bytes follow, so this layout has to agree with
// what ReadLevelItem takes. A mismatch shifts everything behind it and shows up in
// VerifyLevelRecord.
void PutItem(Bytes& b, const LevelItem& item, const std::string& what) {
    b.push_back(item.type);
    if (item.type >= ITEM_AREA_FIRST && item.type <= ITEM_AREA_LAST) {
        PutThreeDigits(b, item.left, what);
        PutThreeDigits(b, item.top, what);
        PutThreeDigits(b, item.right, what);
        PutThreeDigits(b, item.bottom, what);
        b.push_back(item.areaType);
        return;
    }
    PutThreeDigits(b, item.x, what);
    PutThreeDigits(b, item.y, what);
    switch (item.type) {
    case ITEM_ENTRANCE:
        b.insert(b.end(), {item.entrance, item.inFront});
        break;
    case ITEM_EXIT:
        b.insert(b.end(), {item.active, item.inFront});
        break;
    case ITEM_WATER:
        b.push_back(item.inFront);
        break;
    default:
        // Works by ranges and depends on the numeric order of the types: entrance, exit and water
        // are handled above, then what is left up to ITEM_FIRE_LAST is written as fire and the
        // next range as a trap. A new type must be fitted in with that in mind.
        if (item.type <= ITEM_FIRE_LAST) {
            b.insert(b.end(), {item.kind, item.inFront, item.mirrored});
        } else if (item.type <= ITEM_TRAP_LAST) {
            b.insert(b.end(), {item.kind, item.spare});
        } else {
            throw LevelError(what + ": item type " + std::to_string(item.type) +
                             " does not exist");
        }
    }
}

}  // namespace

// Title, item count and terrain size are checked again although the parser has done so, because a
// design may also be built in other ways. The remaining numbers are cut to a byte without a check
// and must already be in the ranges the parser enforces.
Bytes EncodeLevelRecord(const LevelDesign& design, int category, int level) {
    const std::string& what = design.file;
    if (design.title.empty() || design.title.size() > static_cast<size_t>(levelTitleMax) ||
        !TitleCharactersValid(design.title)) {
        throw LevelError(what + ": the title '" + design.title +
                         "' must be 1..36 characters of the game's font");
    }
    if (design.items.size() > static_cast<size_t>(levelItemMax)) {
        throw LevelError(what + ": more than 100 items");
    }
    if (design.terrain.size() != static_cast<size_t>(levelFieldWidth) * levelFieldHeight) {
        throw LevelError(what + ": the terrain is not 960 x 160");
    }
    Bytes b;
    Put(b, "<L>");
    b.push_back(1);
    Put(b, "<1>");
    // With three bytes of '<L>', one byte and three of '<1>' in front, the category is at offset 7
    // and the level at offset 8. PackRatedSet overwrites exactly these two, so they must not move.
    b.push_back(static_cast<uint8_t>(category));
    b.push_back(static_cast<uint8_t>(level));
    b.push_back(static_cast<uint8_t>(design.setNumber));
    // The title is stored with its length in front and a zero behind, and VerifyLevelRecord checks
    // that the two agree.
    b.push_back(static_cast<uint8_t>(design.title.size()));
    Put(b, design.title.c_str());
    b.push_back(0);
    for (int v : {design.minutes, design.seconds, design.release, design.save, design.rate}) {
        b.push_back(static_cast<uint8_t>(v));
    }
    for (int s : design.skills) {
        b.push_back(static_cast<uint8_t>(s));
    }
    b.push_back(static_cast<uint8_t>(design.view));

    Put(b, "<2>");
    b.push_back(24);
    b.push_back(20);
    uint8_t map[levelMapBytes];
    // The map is computed from the terrain each time and is not part of the design, so the two
    // cannot drift apart.
    DeriveLevelMap(design.terrain, map);
    b.insert(b.end(), map, map + levelMapBytes);

    Put(b, "<3>");
    b.push_back(static_cast<uint8_t>(design.items.size()));
    for (size_t i = 0; i < design.items.size(); ++i) {
        PutItem(b, design.items[i], what + " item " + std::to_string(i + 1));
    }

    Put(b, "<4>");
    // Columns run from left to right with no index or length, since each one carries its own end
    // mark. The pointer to element x of the first row is the top of column x.
    for (int x = 0; x < levelFieldWidth; ++x) {
        Bytes column = EncodeLevelColumn(&design.terrain[x], levelFieldWidth);
        b.insert(b.end(), column.begin(), column.end());
    }
    return b;
}

// ---- reading back -------------------------------------------------------------------------

void RunCatchingFatal(const std::string& what, const std::function<void()>& action) {
    // Remembered so that a log that was there before is left in place, while one created by this
    // call is removed again.
    const bool hadLog = std::filesystem::exists("error.log");
    try {
        action();
    } catch (const ProgramEnd&) {
        // The game's code reports a fatal error by writing error.log and throwing ProgramEnd, so
        // the text for the message has to come from that file. Other exceptions, such as a
        // LevelError from the action, pass through untouched.
        std::ifstream log("error.log", std::ios::binary);
        std::string message((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        // Closed before the removal, because some platforms refuse to delete an open file.
        log.close();
        if (!hadLog) {
            std::remove("error.log");
        }
        // Lets the process go on and read further records after a refusal.
        ResetFatalErrorState();
        throw LevelError(what + ": the game's reader refuses it: " + message);
    }
}

// The reading functions want a stdio stream, so the bytes go through a temporary file, which the
// system deletes when it is closed. 'offset' makes it possible to read one record out of a packed
// set.
DecodedLevel ReadRecordThroughGame(const Bytes& bytes, size_t offset, int category, int level,
                                   const std::string& what) {
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr) {
        throw LevelError(what + ": cannot make a temporary file to read the record back");
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
        std::fclose(stream);
        throw LevelError(what + ": cannot write the temporary file to read the record back");
    }
    std::fseek(stream, static_cast<long>(offset), SEEK_SET);

    DecodedLevel decoded;
    try {
        RunCatchingFatal(what, [&] {
            // The calls follow the order of the parts in the record, and each takes up where the
            // one before stopped. Swapping or dropping one would make the next read the wrong
            // bytes.
            ReadLevelHeader(stream, category, level, nullptr, &decoded.header);
            ReadLevelMapSize(stream);
            ReadLevelMapPicture(stream, decoded.map);
            const int count = ReadLevelItemCount(stream);
            for (int i = 0; i < count; ++i) {
                LevelItem item;
                ReadLevelItem(stream, &item);
                decoded.items.push_back(item);
            }
            ReadLevelPixelMarker(stream);
            if (!DecodeLevelPixels(stream, decoded.terrain.data(), levelFieldWidth)) {
                throw LevelError(what + ": the pixel data ends before column 959");
            }
        });
    } catch (...) {
        // Closes the file on every kind of failure and passes the error on; without it, each
        // refused record would leave a stream open.
        std::fclose(stream);
        throw;
    }
    // The number of bytes the reader consumed, counted from the start of the record. Callers
    // compare it with the record's size to find bytes left over.
    decoded.length = static_cast<size_t>(std::ftell(stream)) - offset;
    std::fclose(stream);
    return decoded;
}

namespace {

// All fields are compared, including those the item's type does not store, so they have to match
// on both sides as well.
bool SameItem(const LevelItem& a, const LevelItem& b) {
    return a.type == b.type && a.x == b.x && a.y == b.y && a.left == b.left && a.top == b.top &&
           a.right == b.right && a.bottom == b.bottom && a.areaType == b.areaType &&
           a.entrance == b.entrance && a.active == b.active && a.inFront == b.inFront &&
           a.kind == b.kind && a.mirrored == b.mirrored && a.spare == b.spare;
}

}  // namespace

// Compares field by field and throws at the first difference, so the message names one field even
// when several are wrong.
void VerifyLevelRecord(const Bytes& record, int category, int level, const LevelDesign& design,
                       const std::string& what) {
    const DecodedLevel d = ReadRecordThroughGame(record, 0, category, level, what);
    auto fail = [&](const std::string& field) {
        throw LevelError(what + ": read back, the " + field + " differs from the source");
    };
    const LevelHeader& h = d.header;
    if (h.category != category || h.level != level) fail("category or level");
    if (h.setNumber != design.setNumber) fail("set number");
    // The first test compares up to the zero byte, the second makes sure that the stored length
    // points at that zero.
    if (std::string(h.title) != design.title || h.title[h.titleLength] != 0) fail("title");
    if (h.clockMinutes != design.minutes || h.clockSeconds != design.seconds) fail("time limit");
    if (h.totalToRelease != design.release || h.numberToSave != design.save) fail("counts");
    if (h.releaseRate != design.rate) fail("release rate");
    for (int s = 0; s < skillCount; ++s) {
        if (h.skillStock[s] != design.skills[s]) fail(std::string(skillNames[s]) + " count");
    }
    if (h.view != design.view) fail("view position");
    uint8_t map[levelMapBytes];
    DeriveLevelMap(design.terrain, map);
    if (std::memcmp(map, d.map, levelMapBytes) != 0) fail("map picture");
    if (d.items.size() != design.items.size()) fail("number of items");
    for (size_t i = 0; i < d.items.size(); ++i) {
        if (!SameItem(d.items[i], design.items[i])) fail("item " + std::to_string(i + 1));
    }
    if (d.terrain != design.terrain) {
        // Runs just to name the first differing pixel, turning its index back into a position:
        // with a width of 960, index 1925 is (5, 2).
        for (size_t i = 0; i < d.terrain.size(); ++i) {
            if (d.terrain[i] != design.terrain[i]) {
                fail("terrain at (" + std::to_string(i % levelFieldWidth) + ", " +
                     std::to_string(i / levelFieldWidth) + ")");
            }
        }
    }
    // Matching contents do not prove that the whole record was used; surplus bytes at the end are
    // caught here.
    if (d.length != record.size()) {
        throw LevelError(what + ": the reader stops after " + std::to_string(d.length) +
                         " of the record's " + std::to_string(record.size()) + " bytes");
    }
}

// A slot of 0 means the design's own; any other value overrides it. The record is returned after
// it has passed the read-back, so a caller that gets one knows the game's reader accepts it.
Bytes CompileHomeMade(const LevelDesign& design, int slot) {
    if (slot == 0) {
        slot = design.slot;
    }
    if (slot < 1 || slot > homeMadeSlots) {
        throw LevelError(design.file +
                         ": no HomeMade slot: add a 'slot' line or name the file homemade_NN...");
    }
    // A HomeMade record carries its slot in the place of the level number.
    Bytes record = EncodeLevelRecord(design, CATEGORY_HOMEMADE, slot);
    VerifyLevelRecord(record, CATEGORY_HOMEMADE, slot, design,
                      design.file + " (HomeMade." + std::to_string(slot) + ")");
    return record;
}

// ---- rated sets -------------------------------------------------------------------------

namespace {

// Indexed by category number less one.
const char* const ratedNames[4] = {"Fun", "Tricky", "Taxing", "Mayhem"};

}  // namespace

// Accepts the name in any mix of cases or the number as text: 'TAXING' and '3' both give 3.
// Anything else gives 0, which is no category, and the caller has to test for it.
int RatedCategoryNumber(const std::string& name) {
    std::string lower;
    for (char c : name) {
        // The cast matters: std::tolower is undefined for negative values, which a plain char may
        // hold.
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (int k = 0; k < 4; ++k) {
        std::string n = ratedNames[k];
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == n || lower == std::to_string(k + 1)) {
            return k + 1;
        }
    }
    return 0;
}

// Record n of the vector becomes level n + 1. Its start is dictated by LevelOffset and not by the
// size of the records before it, so each record has to fit into the room up to the next offset.
Bytes PackRatedSet(int category, const std::vector<Bytes>& records) {
    if (category < CATEGORY_FUN || category > CATEGORY_MAYHEM) {
        throw LevelError("rated set " + std::to_string(category) + ": categories are 1..4");
    }
    const std::string set = ratedNames[category - 1];
    if (records.size() != static_cast<size_t>(levelsPerBuiltInFile)) {
        throw LevelError(set + ": a rated set holds 30 levels, not " +
                         std::to_string(records.size()));
    }
    Bytes packed;
    for (int level = 1; level <= levelsPerBuiltInFile; ++level) {
        const Bytes& record = records[level - 1];
        const std::string what = set + " level " + std::to_string(level);
        // Nine bytes are the least that contain offsets 7 and 8, which are overwritten below.
        if (record.size() < 9) {
            throw LevelError(what + ": a record of " + std::to_string(record.size()) +
                             " bytes is too short to be one");
        }
        const size_t offset = static_cast<size_t>(LevelOffset(category, level));
        // The last level has no successor to run into, so its length has no limit here.
        if (level < levelsPerBuiltInFile) {
            const size_t room = static_cast<size_t>(LevelOffset(category, level + 1)) - offset;
            if (record.size() > room) {
                throw LevelError(what + ": the record of " + std::to_string(record.size()) +
                                 " bytes is longer than its " + std::to_string(room) +
                                 " bytes of room before level " + std::to_string(level + 1));
            }
        }
        // Fills the gap behind the previous record with zeros. The room check has made sure that
        // record ends at or before this offset, so the resize does not cut it.
        packed.resize(offset, 0);
        packed.insert(packed.end(), record.begin(), record.end());
        // Records may have been compiled for another category or slot; their numbers are changed
        // in the packed copy, and the input stays as it was.
        packed[offset + 7] = static_cast<uint8_t>(category);
        packed[offset + 8] = static_cast<uint8_t>(level);
    }
    // A second pass once the set is complete, so that each level is read from its final place with
    // its new numbers. The contents are not compared with a design, just accepted by the reader
    // and measured.
    for (int level = 1; level <= levelsPerBuiltInFile; ++level) {
        const std::string what = set + " level " + std::to_string(level);
        const size_t offset = static_cast<size_t>(LevelOffset(category, level));
        const DecodedLevel d = ReadRecordThroughGame(packed, offset, category, level, what);
        if (d.length != records[level - 1].size()) {
            throw LevelError(what + ": the reader takes " + std::to_string(d.length) +
                             " bytes of the " + std::to_string(records[level - 1].size()) +
                             "-byte record");
        }
    }
    return packed;
}

// ---- files ------------------------------------------------------------------------------

Bytes ReadBinaryFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw LevelError(path + ": cannot open");
    }
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBinaryFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, because buffered bytes may reach the disk only now and a full disk
    // would show up here. A failed open also leaves the stream in a failed state, so one test
    // covers all three steps.
    out.close();
    if (!out) {
        throw LevelError(path + ": cannot write");
    }
}

}  // namespace content
