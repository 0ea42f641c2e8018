/*
 * Turns the text of an input script into a list of events ordered by frame. ReadScript loads a
 * file and hands its text to ParseScript, which strips the comment from each line, splits the rest
 * into words, checks the frame number and then branches on the verb. Key and skill names are
 * looked up in two constant tables. The first bad line ends the parse with a ScriptError, so a
 * caller gets a complete Script or none.
 */
#include "sim/script.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/input.h"

namespace sim {
namespace {

struct KeyName {
    const char* name;
    int code;
};

// Names match exactly, case included. ScriptKeyCode returns -1 for an unknown name, so codes here
// must not be negative.
const KeyName keyNames[] = {
    {"ESCAPE", plat::DIK_ESCAPE}, {"1", plat::DIK_1},         {"2", plat::DIK_2},
    {"3", plat::DIK_3},           {"4", plat::DIK_4},         {"5", plat::DIK_5},
    {"6", plat::DIK_6},           {"7", plat::DIK_7},         {"8", plat::DIK_8},
    {"P", plat::DIK_P},           {"M", plat::DIK_M},         {"S", plat::DIK_S},
    {"C", plat::DIK_C},           {"E", plat::DIK_E},         {"LEFT", plat::DIK_LEFT},
    {"RIGHT", plat::DIK_RIGHT},   {"LSHIFT", plat::DIK_LSHIFT}, {"LCONTROL", plat::DIK_LCONTROL},
    {"TAB", plat::DIK_TAB},       {"RETURN", plat::DIK_RETURN}, {"NUMPADENTER", plat::DIK_NUMPADENTER},
};
constexpr int keyNameCount = sizeof keyNames / sizeof keyNames[0];

// Frames and positions: whole decimal numbers that fit an int.
bool ParseNumber(const std::string& word, long lowest, long highest, int* out) {
    if (word.empty()) {
        return false;
    }
    size_t start = (word[0] == '-' || word[0] == '+') ? 1 : 0;
    // A lone sign has no digits, and strtol would read it as 0.
    if (start == word.size()) {
        return false;
    }
    for (size_t i = start; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') {
            return false;
        }
    }
    // Nine digits at most keeps strtol from overflowing even where long has 32 bits. Leading zeros
    // count too, so "0000000001" is refused.
    if (word.size() - start > 9) {
        return false;
    }
    long value = std::strtol(word.c_str(), nullptr, 10);
    if (value < lowest || value > highest) {
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

constexpr long maxFrame = 100000000;   // far beyond any level's clock

// The position in this table is the skill number stored in a Give event, so "builder" gives 4.
// Reordering it changes what scripts do.
const char* const skillNames[8] = {"climber", "floater", "exploder", "blocker",
                                   "builder", "basher",  "miner",    "digger"};
constexpr long maxCoordinate = 100000;

}  // namespace

int ScriptSkillNumber(const std::string& name) {
    for (int i = 0; i < 8; ++i) {
        if (name == skillNames[i]) {
            return i;
        }
    }
    return -1;
}

int ScriptKeyCode(const std::string& name) {
    for (int i = 0; i < keyNameCount; ++i) {
        if (name == keyNames[i].name) {
            return keyNames[i].code;
        }
    }
    return -1;
}

Script ParseScript(const std::string& text, const std::string& fileName) {
    Script script;
    script.fileName = fileName;
    // -1 means no give yet; an accepted give has a frame of at least 1.
    int lastGive = -1;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    int lastFrame = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Throws and so never returns; the code after each check relies on that, for instance when
        // it reads w[1] or w[2]. It captures lineNumber by reference and reports the current line.
        auto fail = [&](const std::string& message) {
            throw ScriptError(fileName + ":" + std::to_string(lineNumber) + ": " + message);
        };
        // A '#' starts a comment even inside a word: "5 key P#x" is read as "5 key P".
        size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        // Splitting on whitespace also drops the '\r' of Windows line ends, which the binary read
        // in ReadScript leaves in place.
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        // Blank and comment-only lines are skipped but have already been counted, so messages keep
        // the true line number.
        if (w.empty()) {
            continue;
        }
        int frame = 0;
        if (!ParseNumber(w[0], 0, maxFrame, &frame)) {
            fail("bad frame number '" + w[0] + "'");
        }
        // Equal frames are allowed, so several lines may act on one frame.
        if (frame < lastFrame) {
            fail("frame " + std::to_string(frame) + " comes after frame " +
                 std::to_string(lastFrame));
        }
        lastFrame = frame;
        if (w.size() < 2) {
            fail("missing event after the frame number");
        }
        const std::string& verb = w[1];
        // The count includes the frame number and the verb.
        auto expectWords = [&](size_t count, const char* form) {
            if (w.size() != count) {
                fail(std::string("expected '") + form + "'");
            }
        };
        ScriptEvent event;
        event.frame = frame;
        event.line = lineNumber;
        if (verb == "mouse" || verb == "click" || verb == "tap") {
            expectWords(4, verb == "mouse" ? "F mouse X Y" : verb == "click" ? "F click X Y" : "F tap X Y");
            if (!ParseNumber(w[2], -maxCoordinate, maxCoordinate, &event.a) ||
                !ParseNumber(w[3], -maxCoordinate, maxCoordinate, &event.b)) {
                fail("bad position '" + w[2] + " " + w[3] + "'");
            }
            event.kind = EventKind::Mouse;
            // The move goes in before any press, so that the stable sort keeps it first within the
            // frame.
            script.events.push_back(event);
            if (verb == "click") {
                // The copy keeps the frame and source line; a and b held the position and are
                // cleared, a = 0 now meaning the left button. "10 click 50 60" becomes Mouse 50 60
                // and Down at frame 10, then Up at frame 11.
                ScriptEvent down = event;
                down.kind = EventKind::Down;
                down.a = 0;
                down.b = 0;
                script.events.push_back(down);
                ScriptEvent up = down;
                up.kind = EventKind::Up;
                up.frame = frame + 1;
                script.events.push_back(up);
            } else if (verb == "tap") {
                ScriptEvent tap = event;
                tap.kind = EventKind::Tap;
                tap.a = 0;
                tap.b = 0;
                script.events.push_back(tap);
            }
        } else if (verb == "give") {
            expectWords(4, "F give SKILL N");
            event.kind = EventKind::Give;
            event.a = ScriptSkillNumber(w[2]);
            if (event.a < 0) {
                fail("unknown skill '" + w[2] +
                     "' (climber, floater, exploder, blocker, builder, basher, miner, digger)");
            }
            if (!ParseNumber(w[3], 1, 1000000, &event.b)) {
                fail("bad creature number '" + w[3] + "' (1 is the first one released)");
            }
            if (frame < 1) {
                fail("a give needs the frame before it to point at the creature");
            }
            // The gap applies whatever the skill or creature: after a give at frame 10, one at 11
            // is refused and one at 12 accepted.
            if (lastGive >= 0 && frame - lastGive < 2) {
                fail("give at frame " + std::to_string(frame) + " comes too soon after the one at frame " +
                     std::to_string(lastGive) + " (they need two frames each)");
            }
            lastGive = frame;
            script.events.push_back(event);
        } else if (verb == "down" || verb == "up") {
            expectWords(3, verb == "down" ? "F down left|right" : "F up left|right");
            if (w[2] != "left" && w[2] != "right") {
                fail("unknown button '" + w[2] + "' (left or right)");
            }
            event.kind = verb == "down" ? EventKind::Down : EventKind::Up;
            event.a = w[2] == "left" ? 0 : 1;
            script.events.push_back(event);
        } else if (verb == "keydown" || verb == "keyup" || verb == "key" || verb == "keytap") {
            // The temporary string lives until the call ends, so the pointer from c_str() stays
            // valid throughout expectWords.
            expectWords(3, ("F " + verb + " NAME").c_str());
            event.a = ScriptKeyCode(w[2]);
            if (event.a < 0) {
                fail("unknown key '" + w[2] + "'");
            }
            // The verbs and kinds cross over here: "keytap" gives KeyQuick, while plain "key"
            // falls through to KeyTap.
            event.kind = verb == "keydown"  ? EventKind::KeyDown
                         : verb == "keyup"  ? EventKind::KeyUp
                         : verb == "keytap" ? EventKind::KeyQuick
                                            : EventKind::KeyTap;
            script.events.push_back(event);
        } else {
            fail("unknown event '" + verb + "'");
        }
    }
    // A click's release lands one frame later than the events that follow
    // it on the same frame; keep the order by frame, stable within a frame.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& p, const ScriptEvent& q) { return p.frame < q.frame; });
    return script;
}

Script ReadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ScriptError(path + ": cannot read the script");
    }
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseScript(text, path);
}

}  // namespace sim
