// Scripted input for the headless runner: one event per line, frames in
// non-decreasing order.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

// A problem with a script or with the runner's arguments; the message names
// the file and line ("moves.txt:3: unknown key 'F13'").
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& message) : std::runtime_error(message) {}
};

enum class EventKind {
    Mouse,     // a, b: screen position
    Down,      // a: 0 left, 1 right
    Up,        // a: 0 left, 1 right
    KeyDown,   // a: DIK_ key number
    KeyUp,     // a: DIK_ key number
    KeyTap,    // a: DIK_ key number, held for the frame's own keyboard read only
    Tap,       // a: 0 left, 1 right: pressed and let go before the next read
    KeyQuick,  // a: DIK_ key number: pressed and let go before the next read
    Give,      // a: skill 0..7, b: creature number (1 = the first released)
};

struct ScriptEvent {
    int frame = 0;
    EventKind kind = EventKind::Mouse;
    int a = 0, b = 0;
    int line = 0;
};

// Events sorted by frame, in source order within a frame. A click becomes
// three events (mouse, down at F, up at F + 1), a tap two (mouse, tap at F).
struct Script {
    std::vector<ScriptEvent> events;
    std::string fileName;   // for messages
};

// A `give` that cannot be carried out as the run goes (the creature is not
// out, is gone, or cannot be picked alone); the message names the file,
// line, frame and creature.
class GiveError : public ScriptError {
public:
    explicit GiveError(const std::string& message) : ScriptError(message) {}
};

// The skill number 0..7 of a skill name ("climber" .. "digger"), -1 for
// any other.
int ScriptSkillNumber(const std::string& name);

// The DIK_ number of a key name the script may use, -1 for any other.
int ScriptKeyCode(const std::string& name);

// Throws ScriptError naming `fileName` and the line.
Script ParseScript(const std::string& text, const std::string& fileName);
// Reads and parses a file; a file that cannot be read is a ScriptError too.
Script ReadScript(const std::string& path);

}  // namespace sim
