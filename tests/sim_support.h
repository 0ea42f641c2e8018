// Helpers for the runner tests: a scratch working directory with the built
// graphics, small levels compiled into HomeMade slots, in-process runs of
// the runner, and a reader for its JSON output.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/tools/lib/level_compiler.h"
#include "sim/runner.h"

namespace sim_test {

// ---- JSON ------------------------------------------------------------------------

struct Json {
    // A default-made Json is Null, so an unset value and a JSON null look alike. Only the field
    // that matches the type carries meaning and the others keep their defaults: Int() on a string
    // gives 0, and Size() on an object gives 0 because it counts items, not members.
    enum Type { Null, Bool, Number, String, Array, Object } type = Null;
    bool boolean = false;
    long long number = 0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;   // in written order

    // A linear search in written order, so the first of two equal keys wins. A missing key records
    // a failure without ending the test and returns one shared Null, so a chain of lookups can go
    // on without a dangling reference.
    const Json& operator[](const std::string& key) const {
        for (const auto& [name, value] : members) {
            if (name == key) {
                return value;
            }
        }
        static const Json missing;
        ADD_FAILURE() << "no key " << key;
        return missing;
    }
    // An index past the end throws std::out_of_range, unlike a missing key, which only records a
    // failure.
    const Json& operator[](size_t i) const { return items.at(i); }
    long long Int() const { return number; }
    size_t Size() const { return items.size(); }
};

// A recursive descent reader with a single position, pos_, that all helpers move forward. Value()
// calls itself for nested arrays and objects; Take() and Word() consume input only when it
// matches.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s_(text) {}

    // Fails the test (and returns Null) on anything but one whole value.
    Json Read() {
        Json value = Value();
        Space();
        if (pos_ != s_.size()) {
            Fail("text after the value");
        }
        return value;
    }

private:
    // Only the first failure is reported. Moving pos_ to the end makes every later Take() come
    // back false and every later Value() fail at once, so the loops stop and the recursion unwinds
    // without further messages.
    void Fail(const char* what) {
        if (!failed_) {
            ADD_FAILURE() << "bad JSON at " << pos_ << ": " << what;
        }
        failed_ = true;
        pos_ = s_.size();
    }
    void Space() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Blanks before c are skipped even when c does not match; only c itself is consumed
    // conditionally.
    bool Take(char c) {
        Space();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // compare() shortens its range near the end of the text, so a cut-off "tru" simply does not
    // match. It needs pos_ within the text, which Value() has checked by then.
    bool Word(const char* w) {
        std::string word(w);
        if (s_.compare(pos_, word.size(), word) == 0) {
            pos_ += word.size();
            return true;
        }
        return false;
    }
    std::string Text() {
        std::string out;
        if (!Take('"')) {
            Fail("expected a string");
            return out;
        }
        while (pos_ < s_.size() && s_[pos_] != '"') {
            // The backslash is dropped and the character after it is appended below without being
            // looked at, so an escaped quote does not end the string.
            if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) {
                ++pos_;
                if (s_[pos_] == 'u' && pos_ + 4 < s_.size()) {
                    out += static_cast<char>(std::stoi(s_.substr(pos_ + 1, 4), nullptr, 16));
                    pos_ += 5;
                    continue;
                }
            }
            out += s_[pos_++];
        }
        if (!Take('"')) Fail("unterminated string");
        return out;
    }
    Json Value() {
        Json v;
        Space();
        if (pos_ >= s_.size()) {
            Fail("expected a value");
            return v;
        }
        char c = s_[pos_];
        if (c == '{') {
            ++pos_;
            v.type = Json::Object;
            // The loop below expects at least one member, so an empty object has to leave here;
            // otherwise Text() would fail on the closing brace. Empty arrays do the same.
            if (Take('}')) return v;
            do {
                std::string key = Text();
                if (!Take(':')) Fail("expected ':'");
                v.members.emplace_back(key, Value());
            } while (Take(','));
            if (!Take('}')) Fail("expected '}'");
        } else if (c == '[') {
            ++pos_;
            v.type = Json::Array;
            if (Take(']')) return v;
            do {
                v.items.push_back(Value());
            } while (Take(','));
            if (!Take(']')) Fail("expected ']'");
        } else if (c == '"') {
            v.type = Json::String;
            v.text = Text();
        } else if (Word("true")) {
            v.type = Json::Bool;
            v.boolean = true;
        } else if (Word("false")) {
            v.type = Json::Bool;
        } else if (Word("null")) {
            v.type = Json::Null;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t used = 0;
            v.type = Json::Number;
            // Only whole numbers are read. For "12.5" stoll stops after 12 with used = 2, and the
            // ".5" left behind then fails the caller's next check.
            v.number = std::stoll(s_.substr(pos_), &used);
            pos_ += used;
        } else {
            Fail("unexpected character");
        }
        return v;
    }

    // A reference, not a copy: the text must outlive the reader. ParseJson keeps to this, as its
    // temporary reader is gone before the caller's string can be.
    const std::string& s_;
    size_t pos_ = 0;
    bool failed_ = false;
};

inline Json ParseJson(const std::string& text) { return JsonReader(text).Read(); }

// A file that cannot be opened gives an empty string and no error; RunArgs relies on this when a
// run left no trace.
inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- levels ----------------------------------------------------------------------

// A level source with the given statistics and body. The field is closed at
// both sides by walls x 0..9 and 950..959; an exit hangs out of reach in the
// top right corner.
inline std::string Level(const std::string& body, int release = 1, int rate = 50,
                         const std::string& time = "2:00",
                         const std::string& skills = "climber 5 floater 5 exploder 5") {
    // The body comes last, after the header and the two side walls, so it can hold any number of
    // further source lines. The time and skills are pasted in as written.
    return "title Test\nset 1\ntime " + time + "\nrelease " + std::to_string(release) +
           "\nsave 1\nrate " + std::to_string(rate) + "\nskills " + skills +
           "\nview 0\nexit 900 0\ntexture earth\nrect 0 0 9 159\nrect 950 0 959 159\n" + body;
}

// ---- runs -------------------------------------------------------------------------

struct RunResult {
    // Holds -1 until RunMain's return value replaces it.
    int status = -1;
    std::string errors;    // what the runner wrote to standard error
    Json dump;             // the end state (Null when none was written)
    std::vector<Json> trace;
};

class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Remembered first, so that TearDown can return here whatever a test or a run does to the
        // working directory.
        home_ = std::filesystem::current_path();
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char pattern[] = "/tmp/trudgel-sim-XXXXXX";
        char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        scratch_ = made;
        // The runner's directory sits one level down, which keeps the script, dump and trace out
        // of the game's data files.
        dir_ = scratch_ / "run";
        std::filesystem::create_directory(dir_);
        for (const auto& entry : std::filesystem::directory_iterator(TRUDGEL_DATA_DIR)) {
            std::string name = entry.path().filename().string();
            // Home-made levels among the built data are left out, so a slot holds a level only if
            // the test wrote one.
            if (name.rfind("HomeMade.", 0) != 0) {
                std::filesystem::copy_file(entry.path(), dir_ / name);
            }
        }
    }

    void TearDown() override {
        // Leave the scratch directory before deleting it. The error_code form keeps a failed
        // removal from throwing out of the teardown.
        std::filesystem::current_path(home_);
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }

    // Compiles a level source into HomeMade.<slot> of the run directory.
    void WriteLevel(const std::string& source, int slot = 1) {
        content::WriteBinaryFile(
            (dir_ / ("HomeMade." + std::to_string(slot))).string(),
            content::CompileHomeMade(content::ParseLevelSource(source, "test.lvl"), slot));
    }

    std::filesystem::path WriteScratch(const std::string& name, const std::string& text) {
        std::filesystem::path path = scratch_ / name;
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the path is handed on.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }

    // Runs HomeMade.<level> (or the given category) with the script, for at
    // most `frames` frames, keeping the dump and the trace.
    RunResult Run(const std::string& script = "", long frames = sim::defaultFrameLimit,
                  int level = 1, int category = 0, std::vector<std::string> extra = {}) {
        // The first entry takes the place of the program name, as in a real argv. The dump and
        // trace names must match those RunArgs deletes and reads.
        std::vector<std::string> args = {"trudsim", dir_.string(), std::to_string(category),
                                         std::to_string(level), "--frames", std::to_string(frames),
                                         "--dump", (scratch_ / "dump.json").string(), "--trace",
                                         (scratch_ / "trace.jsonl").string()};
        if (!script.empty()) {
            args.push_back("--script");
            args.push_back(WriteScratch("script.txt", script).string());
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return RunArgs(args);
    }

    RunResult RunArgs(const std::vector<std::string>& args) {
        // Old output goes first; otherwise a second run in the same test that wrote nothing would
        // seem to have produced the first run's dump and trace.
        std::filesystem::remove(scratch_ / "dump.json");
        std::filesystem::remove(scratch_ / "trace.jsonl");
        // These pointers lead into the strings of args, which must stay unchanged until RunMain
        // returns.
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        std::ostringstream out, err;
        RunResult result;
        result.status = sim::RunMain(static_cast<int>(argv.size()), argv.data(), out, err);
        result.errors = err.str();
        // The check is needed because parsing an empty text would fail the test, while a run
        // without a dump may be just what a test expects.
        if (std::filesystem::exists(scratch_ / "dump.json")) {
            result.dump = ParseJson(ReadText(scratch_ / "dump.json"));
        }
        std::istringstream lines(ReadText(scratch_ / "trace.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            result.trace.push_back(ParseJson(line));
        }
        return result;
    }

    std::filesystem::path home_, scratch_, dir_;
};

// The creature with the id in one trace or dump entry, or nullptr.
inline const Json* CreatureById(const Json& entry, long long id) {
    // The result points into entry itself, so it is good only as long as that entry lives
    // unchanged.
    for (const Json& c : entry["creatures"].items) {
        if (c["id"].Int() == id) return &c;
    }
    return nullptr;
}

// Every state the creature with the id had over the trace, in order, each
// state once per run of frames.
inline std::vector<long long> StatesOf(const std::vector<Json>& trace, long long id) {
    std::vector<long long> states;
    for (const Json& entry : trace) {
        if (const Json* c = CreatureById(entry, id)) {
            // States 1, 1, 2, 2, 1 over five frames give 1, 2, 1. Frames without the creature are
            // passed over, so the same state before and after a gap counts once.
            if (states.empty() || states.back() != (*c)["state"].Int()) {
                states.push_back((*c)["state"].Int());
            }
        }
    }
    return states;
}

inline bool Contains(const std::vector<long long>& values, long long v) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

inline std::vector<long long> Effects(const Json& dump) {
    std::vector<long long> effects;
    for (const Json& e : dump["effects"].items) effects.push_back(e.Int());
    return effects;
}

}  // namespace sim_test
