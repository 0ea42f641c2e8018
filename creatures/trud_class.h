// The creature object: one per creature, whose class is its behaviour, and
// the routines with which behaviours look at the terrain and trigger areas.
#pragma once

#include <cstdint>

// Probe flags.
constexpr int PROBE_WATER = 0x001;
constexpr int PROBE_FIRE = 0x002;
constexpr int PROBE_TRAP = 0x004;
constexpr int PROBE_EXIT = 0x008;
constexpr int PROBE_STEEL = 0x010;
constexpr int PROBE_ONE_WAY_LEFT = 0x020;
constexpr int PROBE_ONE_WAY_RIGHT = 0x040;
constexpr int PROBE_TURN_LEFT = 0x080;
constexpr int PROBE_TURN_RIGHT = 0x100;
constexpr int PROBE_SOLID = 0x200;

// Creature flags.
constexpr int CREATURE_FACES_RIGHT = 0x02;
constexpr int CREATURE_FLOATER = 0x10;
constexpr int CREATURE_CLIMBER = 0x20;

// Skill bits of skillMask, by selected button 0..7.
constexpr int SKILL_CLIMBER = 0x01, SKILL_FLOATER = 0x02, SKILL_EXPLODER = 0x04,
              SKILL_BLOCKER = 0x08, SKILL_BUILDER = 0x10, SKILL_BASHER = 0x20,
              SKILL_MINER = 0x40, SKILL_DIGGER = 0x80;

// Behaviour state numbers.
constexpr int STATE_BUILDER = 15, STATE_BLOCKER = 16, STATE_SHRUGGER = 17, STATE_BASHER = 18,
              STATE_MINER = 19, STATE_DIGGER = 20, STATE_DROWNER = 21, STATE_FLAMER = 22,
              STATE_SCREAMER = 24, STATE_CLIMBER = 25, STATE_HOPPER = 26, STATE_FLOATER = 27,
              STATE_WHIPPER = 28, STATE_SPLATTER = 30, STATE_WALKER = 31, STATE_FALLER = 32,
              STATE_FINISHER = 33, STATE_EXPLODER = 34;

// Index of the creature that is acting; -1 asks for its removal after the
// act; -2 means the level is over (time up).
extern int32_t removalMarker;
// -1 only left-facing creatures take skills, +1 only right-facing, 0 any.
extern int32_t directionFilter;

class TrudClass {
public:
    // Sets flags, x, y, fuse, step = 1, state, skillMask and the first
    // sprite, and reads width, height, hotX, hotY of that sprite.
    TrudClass(int id, int fuse, int flags, int x, int y, int state, int skillMask, int firstSprite);
    virtual ~TrudClass();

    virtual void Erase();
    virtual void Act();
    virtual void Draw();
    virtual int IsUnderCursor();
    virtual int AssignSkill(int testOnly);
    virtual void React(int probeFlags, int mask);

    bool FacesRight() const { return (flags & CREATURE_FACES_RIGHT) != 0; }
    void TurnRound() { flags ^= CREATURE_FACES_RIGHT; }
    // Replaced by a new behaviour: factory call with id, fuse and flags at
    // (x, y), then the removal marker -1.
    void Become(int newState, int atX, int atY);

    int32_t skillMask;
    int32_t flags;
    int32_t fuse;
    int32_t sprite;
    int32_t step;
    int32_t state;
    int32_t x, y;
    int32_t width, height;
    int32_t hotX, hotY;
    int32_t id;
};

// Whether a creature at (x, y) is under a cursor at field position
// (fieldX, fieldY): the box IsUnderCursor tests.
inline bool InCursorBox(int fieldX, int fieldY, int x, int y) {
    return fieldX - 8 <= x && x <= fieldX + 8 && fieldY - 6 <= y && y <= fieldY + 14;
}

// The probes read the surface whose lock is in lockRecord (shell/display.h).
int Probe(int x, int y);
uint8_t ReadPixel(int x, int y);        // 6 outside the field
int StepProbe(int x, int y, int direction);
constexpr int STEP_WALL = 100, STEP_DROP = 101, STEP_HIGH = 103;
int TrapCheck(int x, int y);
void MinimapMark(int x, int y, int mode);   // 0 terrain added, 1 removed, 2 removed with neighbours

void ResetCreatureGlobals();   // removal marker and direction filter (tests)
