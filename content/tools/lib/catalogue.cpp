// Reading the sprite catalogue.
#include "content/tools/lib/catalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace content {

namespace {

// Turns the text of .cat files into checked records and works out which frames they cover.
// ParseCatalogue hands each meaningful line to ParseRecord and merges the results one at a time,
// while ReadCatalogueDir merges whole files, so MergeCatalogue finds duplicates both within a file
// and across files. ParseRecord lets through only ranges with first <= last inside 0..399.
// MergeCatalogue and MissingFrames index fixed tables with those numbers and do not check them
// again.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Never returns, so code after a call can rely on the refused condition being false.
[[noreturn]] void Refuse(const std::string& file, int line, const std::string& message) {
    throw DataError(file + ":" + std::to_string(line) + ": " + message);
}

// A decimal whole number, optionally negative, of at most four digits.
bool ParseNumber(const std::string& token, int& value) {
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && token[i] == '-') {
        negative = true;
        ++i;
    }
    // Refuses an empty token, a lone "-" and more than four digits. The limit also keeps v at 9999
    // or less, so the sum below cannot overflow.
    if (i == token.size() || token.size() - i > 4) return false;
    int v = 0;
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return false;
        v = v * 10 + (token[i] - '0');
    }
    // `value` is written only on success; a refused token leaves it untouched.
    value = negative ? -v : v;
    return true;
}

CatalogueRecord ParseRecord(const std::string& body, const std::string& file, int line) {
    // Without a bar this is npos and substr takes the whole body, so faults in the fields are
    // reported before the missing bar.
    size_t bar = body.find('|');
    std::istringstream fields(body.substr(0, bar));
    std::vector<std::string> tokens{std::istream_iterator<std::string>(fields),
                                    std::istream_iterator<std::string>()};
    // Words of a description that lacks its bar count as fields: "1 2 3 4 5 6 set tree" is refused
    // here with 8. Only a line with exactly seven fields and no bar reaches the later check.
    if (tokens.size() != 7) {
        Refuse(file, line,
               "expected 'first last width height hotX hotY band | what it shows', found " +
                   std::to_string(tokens.size()) + " fields before the '|'");
    }
    static const char* const names[6] = {"first", "last", "width", "height", "hotX", "hotY"};
    int values[6];
    for (int i = 0; i < 6; ++i) {
        if (!ParseNumber(tokens[i], values[i])) {
            Refuse(file, line, std::string(names[i]) +
                                   " is not a whole number of at most four digits: '" + tokens[i] +
                                   "'");
        }
    }
    CatalogueRecord r;
    r.file = file;
    r.line = line;
    r.first = values[0];
    r.last = values[1];
    r.width = values[2];
    r.height = values[3];
    r.hotX = values[4];
    r.hotY = values[5];
    for (int frame : {r.first, r.last}) {
        if (frame < 0 || frame >= frameSlots) {
            Refuse(file, line, "frame " + std::to_string(frame) + " is outside 0..399");
        }
    }
    if (r.first > r.last) {
        Refuse(file, line, "first frame " + std::to_string(r.first) + " is after last frame " +
                               std::to_string(r.last));
    }
    // Only the size has a lower limit; the hot spot may be negative.
    if (r.width < 1 || r.height < 1) {
        Refuse(file, line, "frame size " + std::to_string(r.width) + " x " +
                               std::to_string(r.height) + " is empty");
    }
    if (tokens[6] == "fixed") {
        r.band = Band::Fixed;
    } else if (tokens[6] == "set") {
        r.band = Band::Set;
    } else {
        Refuse(file, line, "band must be 'fixed' or 'set', not '" + tokens[6] + "'");
    }
    // Must come before the substr below: npos + 1 wraps to 0, which would take the whole line as
    // its description.
    if (bar == std::string::npos) {
        Refuse(file, line, "missing '| what it shows' after the band");
    }
    // Only the first bar separates, so further bars stay part of the description.
    r.what = Trim(body.substr(bar + 1));
    if (r.what.empty()) {
        Refuse(file, line, "empty description after '|'");
    }
    return r;
}

}  // namespace

const char* BandName(Band band) { return band == Band::Set ? "set" : "fixed"; }

std::string CatalogueRecord::Where() const { return file + ":" + std::to_string(line); }

// Marks the owner of each frame in `into`, then looks up every frame of `more`. The records are
// appended only after all checks, so a refusal leaves `into` unchanged and the owner pointers stay
// valid while they are used. Overlaps inside `more` itself are not looked for; the callers here
// pass a single record or an already parsed file.
void MergeCatalogue(Catalogue& into, const Catalogue& more) {
    const CatalogueRecord* owner[frameSlots] = {};
    for (const CatalogueRecord& r : into.records) {
        for (int f = r.first; f <= r.last; ++f) owner[f] = &r;
    }
    for (const CatalogueRecord& r : more.records) {
        for (int f = r.first; f <= r.last; ++f) {
            // With 10..12 in `into` and 12..14 in `more`, this throws at f = 12 and names both
            // places.
            if (owner[f] != nullptr) {
                throw DataError(r.Where() + ": frame " + std::to_string(f) +
                                " listed twice (also at " + owner[f]->Where() + ")");
            }
        }
    }
    into.records.insert(into.records.end(), more.records.begin(), more.records.end());
}

Catalogue ParseCatalogue(const std::string& text, const std::string& file) {
    Catalogue result;
    std::istringstream in(text);
    std::string lineText;
    int line = 0;
    while (std::getline(in, lineText)) {
        // Counted before blank lines are skipped, so messages give the true position in the file.
        ++line;
        // The cut comes before any parsing, so a description cannot contain '#'. Without one, find
        // gives npos and the whole line stays.
        std::string body = lineText.substr(0, lineText.find('#'));
        if (Trim(body).empty()) continue;
        Catalogue one;
        one.records.push_back(ParseRecord(body, file, line));
        MergeCatalogue(result, one);
    }
    return result;
}

Catalogue ReadCatalogueDir(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        throw DataError(folder + ": not a readable catalogue folder");
    }
    std::vector<fs::path> files;
    // The error_code overloads do not throw; a failed step ends the loop and is reported after it.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".cat" && it->is_regular_file(error)) {
            files.push_back(it->path());
        }
    }
    if (error) {
        throw DataError(folder + ": cannot list the folder (" + error.message() + ")");
    }
    // Directory order is unspecified. Sorting makes the record order, and the file blamed for a
    // duplicate, repeatable.
    std::sort(files.begin(), files.end());
    Catalogue result;
    for (const fs::path& path : files) {
        // Binary mode keeps carriage returns, which the parser treats as blanks.
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) {
            throw DataError(path.filename().string() + ": cannot be read");
        }
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        MergeCatalogue(result, ParseCatalogue(text, path.filename().string()));
    }
    return result;
}

std::vector<int> MissingFrames(const Catalogue& catalogue) {
    // Sized for all 400 slots because records may list frames above gameFrameLast, though only
    // frames up to that one are reported.
    bool listed[frameSlots] = {};
    for (const CatalogueRecord& r : catalogue.records) {
        for (int f = r.first; f <= r.last; ++f) listed[f] = true;
    }
    std::vector<int> missing;
    for (int f = 0; f <= gameFrameLast; ++f) {
        if (!listed[f]) missing.push_back(f);
    }
    return missing;
}

// Expects ascending numbers. Each pass takes one run from i to j: {4, 5, 9} first gives "4..5" and
// moves i to 2, then adds ", 9".
std::string FrameList(const std::vector<int>& frames) {
    std::string out;
    for (size_t i = 0; i < frames.size();) {
        size_t j = i;
        while (j + 1 < frames.size() && frames[j + 1] == frames[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(frames[i]);
        if (j > i) out += ".." + std::to_string(frames[j]);
        i = j + 1;
    }
    return out;
}

}  // namespace content
