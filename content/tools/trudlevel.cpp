// trudlevel: the level compiler's command line.
//
//   trudlevel compile SOURCE.lvl OUTPUT       a HomeMade record (slot from the source;
//                                             for SET/NN_name.lvl slot NN, size against its room)
//   trudlevel check FILE                      read HomeMade.N or a rated set's file back
//   trudlevel pack SET OUTPUT INPUT x 30      a rated set (fun, tricky, taxing, mayhem)
//   trudlevel render INPUT DATA_DIR OUT.png   a picture of the level at twice the size
//   trudlevel trace INPUT                     where unskilled creatures from each entrance end
//   trudlevel sheet OUT.png DATA_DIR INPUT... a contact sheet: each level's field, numbered
//
// INPUT is a level source (*.lvl) or a compiled HomeMade record. Errors go
// to stderr as "file:line: message" and the exit code is 1.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/tools/lib/level_compiler.h"
#include "content/tools/lib/level_render.h"
#include "content/tools/lib/level_walk.h"
#include "content/tools/lib/preview.h"

using namespace content;

namespace {

int Usage() {
    std::fputs(
        "usage:\n"
        "  trudlevel compile SOURCE.lvl OUTPUT\n"
        "  trudlevel check FILE                   (HomeMade.N, Fun.bin, Tricky.bin, ...)\n"
        "  trudlevel pack SET OUTPUT INPUT...     (SET fun|tricky|taxing|mayhem, 30 inputs)\n"
        "  trudlevel render INPUT DATA_DIR OUTPUT.png\n"
        "  trudlevel trace INPUT\n"
        "  trudlevel sheet OUTPUT.png DATA_DIR INPUT...   (a contact sheet of levels)\n"
        "INPUT is a level source (.lvl) or a compiled HomeMade record.\n",
        stderr);
    return 2;
}

bool IsSource(const std::string& path) {
    return std::filesystem::path(path).extension() == ".lvl";
}

// The HomeMade slot a record's file name gives ("HomeMade.7" -> 7), or 0.
int SlotOfRecordName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string prefix = "HomeMade.";
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size() ||
        name.size() > prefix.size() + 2) {
        return 0;
    }
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
    }
    const int slot = std::stoi(name.substr(prefix.size()));
    return slot >= 1 && slot <= homeMadeSlots ? slot : 0;
}

// Where a rated set's source belongs: ".../fun/07_name.lvl" is Fun level 7.
// Category 0 when the path is no rated source.
struct RatedPlace {
    int category = 0;
    int level = 0;
};

RatedPlace RatedPlaceOf(const std::string& path) {
    const std::filesystem::path p = std::filesystem::absolute(path);
    RatedPlace place;
    const int category = RatedCategoryNumber(p.parent_path().filename().string());
    const std::string name = p.filename().string();
    if (category == 0 || !IsSource(path) || name.size() < 4 || name[2] != '_' ||
        name[0] < '0' || name[0] > '9' || name[1] < '0' || name[1] > '9') {
        return place;
    }
    const int level = (name[0] - '0') * 10 + (name[1] - '0');
    if (level < 1 || level > levelsPerBuiltInFile) {
        return place;
    }
    place.category = category;
    place.level = level;
    return place;
}

// The room a rated level has in its set's file, 0 for the last level (any
// length).
size_t RoomOf(const RatedPlace& place) {
    if (place.level >= levelsPerBuiltInFile) return 0;
    return static_cast<size_t>(LevelOffset(place.category, place.level + 1) -
                               LevelOffset(place.category, place.level));
}

// Refuses a rated level's record that does not fit its room.
void CheckRoom(const std::string& path, const RatedPlace& place, size_t size) {
    const size_t room = RoomOf(place);
    if (room != 0 && size > room) {
        throw LevelError(path + ": the record of " + std::to_string(size) + " bytes is " +
                         std::to_string(size - room) + " bytes over its room of " +
                         std::to_string(room) + " bytes (level " + std::to_string(place.level) +
                         " of its set)");
    }
}

// A compiled record of an input, with the category and level to read it as.
struct Input {
    Bytes record;
    int category = CATEGORY_HOMEMADE;
    int level = 0;
};

Input LoadInput(const std::string& path) {
    Input input;
    if (IsSource(path)) {
        const LevelDesign design = ReadLevelSource(path);
        const RatedPlace place = RatedPlaceOf(path);
        const int slot = place.level != 0 ? place.level : design.slot != 0 ? design.slot : 1;
        input.record = CompileHomeMade(design, slot);
        input.level = slot;
        return input;
    }
    input.record = ReadBinaryFile(path);
    if (input.record.size() < 9) {
        throw LevelError(path + ": too short to be a level record");
    }
    input.level = input.record[8];
    return input;
}

int Compile(const std::vector<std::string>& args) {
    if (args.size() != 2) return Usage();
    const LevelDesign design = ReadLevelSource(args[0]);
    const RatedPlace place = RatedPlaceOf(args[0]);
    if (place.category == 0) {
        WriteBinaryFile(args[1], CompileHomeMade(design));
        return 0;
    }
    // A rated level compiles into a HomeMade record of the slot of its
    // number, for trying it out; its size must fit its room in the set.
    const Bytes record = CompileHomeMade(design, place.level);
    CheckRoom(args[0], place, record.size());
    WriteBinaryFile(args[1], record);
    const size_t room = RoomOf(place);
    if (room != 0) {
        std::printf("%s: %zu bytes of %zu (%zu to spare)\n", args[0].c_str(), record.size(), room,
                    room - record.size());
    } else {
        std::printf("%s: %zu bytes (the last level: any length)\n", args[0].c_str(), record.size());
    }
    return 0;
}

int Check(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    const std::string& path = args[0];
    const Bytes bytes = ReadBinaryFile(path);
    const int category = RatedCategoryNumber(std::filesystem::path(path).stem().string());
    if (std::filesystem::path(path).extension() == ".bin" && category != 0) {
        for (int level = 1; level <= levelsPerBuiltInFile; ++level) {
            const DecodedLevel d =
                ReadRecordThroughGame(bytes, static_cast<size_t>(LevelOffset(category, level)),
                                      category, level, path + " level " + std::to_string(level));
            std::printf("%s level %d: \"%s\", %zu bytes\n", path.c_str(), level, d.header.title,
                        d.length);
        }
        return 0;
    }
    const int slot = SlotOfRecordName(path);
    if (slot == 0) {
        throw LevelError(path + ": name it HomeMade.N (N 1..96) or Fun.bin, Tricky.bin, "
                                "Taxing.bin, Mayhem.bin");
    }
    const DecodedLevel d = ReadRecordThroughGame(bytes, 0, CATEGORY_HOMEMADE, slot, path);
    if (d.header.level != slot) {
        throw LevelError(path + ": level byte " + std::to_string(d.header.level) +
                         " differs from the slot " + std::to_string(slot) +
                         " (the level choice lists it as invalid)");
    }
    if (d.length != bytes.size()) {
        throw LevelError(path + ": " + std::to_string(bytes.size() - d.length) +
                         " bytes after the pixel data");
    }
    std::printf("%s: \"%s\", set %d, %zu items, %zu bytes\n", path.c_str(), d.header.title,
                d.header.setNumber, d.items.size(), d.length);
    return 0;
}

int Pack(const std::vector<std::string>& args) {
    if (args.size() < 2) return Usage();
    const int category = RatedCategoryNumber(args[0]);
    if (category == 0) {
        throw LevelError("unknown rated set '" + args[0] + "' (fun, tricky, taxing, mayhem)");
    }
    std::vector<Bytes> records;
    for (size_t i = 2; i < args.size(); ++i) {
        records.push_back(LoadInput(args[i]).record);
        RatedPlace place{category, static_cast<int>(i - 1)};
        if (place.level <= levelsPerBuiltInFile) {
            CheckRoom(args[i], place, records.back().size());
        }
    }
    WriteBinaryFile(args[1], PackRatedSet(category, records));
    return 0;
}

int Render(const std::vector<std::string>& args) {
    if (args.size() != 3) return Usage();
    const Input input = LoadInput(args[0]);
    const plat::headless::Frame frame =
        RenderLevel(input.record, input.category, input.level, args[1], args[0]);
    if (!plat::headless::WritePng(frame, args[2])) {
        throw LevelError(args[2] + ": cannot write the PNG");
    }
    return 0;
}

// A contact sheet of a rated set: every level's field at its own size (the
// render's field halved), two to a row, each with its number above it.
int Sheet(const std::vector<std::string>& args) {
    if (args.size() < 3) return Usage();
    const std::string& out = args[0];
    const std::string& dataDir = args[1];
    constexpr int columns = 2, gap = 8, label = 16;
    constexpr int cellW = levelFieldWidth, cellH = levelFieldHeight;
    const int count = static_cast<int>(args.size()) - 2;
    const int rows = (count + columns - 1) / columns;
    const int width = columns * cellW + (columns + 1) * gap;
    const int height = rows * (cellH + label + gap) + gap;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 40);
    for (int i = 0; i < count; ++i) {
        const std::string& path = args[i + 2];
        const Input input = LoadInput(path);
        const plat::headless::Frame frame =
            RenderLevel(input.record, input.category, input.level, dataDir, path);
        const int left = gap + (i % columns) * (cellW + gap);
        const int top = gap + (i / columns) * (cellH + label + gap);
        // The number: a small 8-bit strip in white on the sheet's grey.
        plat::headless::Frame number;
        number.width = 60;
        number.height = label;
        number.pixels.assign(static_cast<size_t>(number.width) * number.height, 0);
        number.palette[0] = {40, 40, 40, 0};
        number.palette[1] = {255, 255, 255, 0};
        number.palette[2] = {0, 0, 0, 0};
        DrawDigits(number, 2, 2, std::to_string(input.level), 2, 1, 2);
        for (int y = 0; y < number.height; ++y) {
            for (int x = 0; x < number.width; ++x) {
                const auto& e = number.palette[number.pixels[static_cast<size_t>(y) * number.width + x]];
                uint8_t* to = &rgb[(static_cast<size_t>(top + y) * width + left + x) * 3];
                to[0] = e.red, to[1] = e.green, to[2] = e.blue;
            }
        }
        for (int y = 0; y < cellH; ++y) {
            for (int x = 0; x < cellW; ++x) {
                const int sx = x * renderScale, sy = y * renderScale;
                if (sx >= frame.width || sy >= frame.height) continue;
                const auto& e = frame.palette[frame.pixels[static_cast<size_t>(sy) * frame.width + sx]];
                uint8_t* to = &rgb[(static_cast<size_t>(top + label + y) * width + left + x) * 3];
                to[0] = e.red, to[1] = e.green, to[2] = e.blue;
            }
        }
    }
    if (!plat::headless::WriteRgbPng(width, height, rgb, out)) {
        throw LevelError(out + ": cannot write the PNG");
    }
    return 0;
}

int Trace(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    const Input input = LoadInput(args[0]);
    const DecodedLevel d = ReadRecordThroughGame(input.record, 0, input.category, input.level, args[0]);
    for (const WalkTrace& trace : TraceEntrances(d.items, d.terrain)) {
        std::printf("entrance %d: %s\n", trace.entrance, DescribeWalk(trace).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "compile") return Compile(args);
        if (command == "check") return Check(args);
        if (command == "pack") return Pack(args);
        if (command == "sheet") return Sheet(args);
        if (command == "render") return Render(args);
        if (command == "trace") return Trace(args);
    } catch (const LevelError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trudlevel %s: %s\n", command.c_str(), e.what());
        return 1;
    }
    return Usage();
}
