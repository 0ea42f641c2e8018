// The creature factory: makes the behaviour object of a state and appends
// it to the creature table.

#include "creatures/creature_factory.h"

#include <new>

#include "creatures/basher_class.h"
#include "creatures/blocker_class.h"
#include "creatures/builder_class.h"
#include "creatures/climber_class.h"
#include "creatures/digger_class.h"
#include "creatures/drowner_class.h"
#include "creatures/exploder_class.h"
#include "creatures/faller_class.h"
#include "creatures/finisher_class.h"
#include "creatures/flamer_class.h"
#include "creatures/floater_class.h"
#include "creatures/hopper_class.h"
#include "creatures/miner_class.h"
#include "creatures/screamer_class.h"
#include "creatures/shrugger_class.h"
#include "creatures/splatter_class.h"
#include "creatures/trud_class.h"
#include "creatures/walker_class.h"
#include "creatures/whipper_class.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "presentation/sound_effects.h"
#include "shell/fatal_error.h"

namespace {

// The object of the state's class, or nullptr for a state without one (or
// when there is no memory).
TrudClass* NewBehaviour(int state, int id, int fuse, int flags, int x, int y) {
    // The nothrow form turns an allocation failure into nullptr, the same result as the default
    // case, so MakeCreature needs a single check for both.
    switch (state) {
    case STATE_BUILDER: return new (std::nothrow) BuilderClass(id, fuse, flags, x, y);
    case STATE_BLOCKER: return new (std::nothrow) BlockerClass(id, fuse, flags, x, y);
    case STATE_SHRUGGER: return new (std::nothrow) ShruggerClass(id, fuse, flags, x, y);
    case STATE_BASHER: return new (std::nothrow) BasherClass(id, fuse, flags, x, y);
    case STATE_MINER: return new (std::nothrow) MinerClass(id, fuse, flags, x, y);
    case STATE_DIGGER: return new (std::nothrow) DiggerClass(id, fuse, flags, x, y);
    // Called with y = 100 the Drowner is built at 101. Its sideways probe in Act reads its own
    // row, which is then the row that lay directly under the feet at the caller's position.
    case STATE_DROWNER: return new (std::nothrow) DrownerClass(id, fuse, flags, x, y + 1);
    case STATE_FLAMER: return new (std::nothrow) FlamerClass(id, fuse, flags, x, y);
    case STATE_SCREAMER: return new (std::nothrow) ScreamerClass(id, fuse, flags, x, y);
    case STATE_CLIMBER: return new (std::nothrow) ClimberClass(id, fuse, flags, x, y);
    case STATE_HOPPER: return new (std::nothrow) HopperClass(id, fuse, flags, x, y);
    case STATE_FLOATER: return new (std::nothrow) FloaterClass(id, fuse, flags, x, y);
    case STATE_WHIPPER: return new (std::nothrow) WhipperClass(id, fuse, flags, x, y);
    case STATE_SPLATTER: return new (std::nothrow) SplatterClass(id, fuse, flags, x, y);
    case STATE_WALKER: return new (std::nothrow) WalkerClass(id, fuse, flags, x, y);
    case STATE_FALLER: return new (std::nothrow) FallerClass(id, fuse, flags, x, y);
    case STATE_FINISHER: return new (std::nothrow) FinisherClass(id, fuse, flags, x, y);
    case STATE_EXPLODER: return new (std::nothrow) ExploderClass(id, fuse, flags, x, y);
    default: return nullptr;
    }
}

// The effect played when a behaviour of the state is created, 0 for none.
int CreationEffect(int state) {
    // The numbers go to PlayEffect as they are. Because 0 stands for silence, an effect numbered 0
    // could not be requested through this table.
    switch (state) {
    case STATE_DROWNER: return 10;
    case STATE_FLAMER: return 9;
    case STATE_SCREAMER: return 15;
    case STATE_SPLATTER: return 20;
    case STATE_FINISHER: return 24;
    case STATE_EXPLODER: return 8;
    default: return 0;
    }
}

}  // namespace

void MakeCreature(int state, int id, int fuse, int flags, int x, int y) {
    // Valid slots run from 0 to creatureTableSize - 1. The test comes before everything else, so a
    // full table uses up no serial number, plays no effect and counts nobody as saved.
    if (creatureCount < 0 || creatureCount >= creatureTableSize) {
        return;
    }
    // With creatureSerial at 7 the new creature gets 7 and the next one 8. A nonzero id is kept
    // and leaves the serial counter alone.
    if (id == 0) {
        id = creatureSerial++;
    }
    TrudClass* creature = NewBehaviour(state, id, fuse, flags, x, y);
    if (creature == nullptr) {
        FatalError("Out Of RAM or Invalid Type");
    }
    creatureTable[creatureCount] = creature;
    if (int effect = CreationEffect(state); effect != 0) {
        PlayEffect(effect);
    }
    // The saved count rises when the Finisher is made, not when its animation ends, so its Act
    // only has to play the frames. CountAsSavedKey skips this state for the same reason: the
    // creature has already been counted.
    if (state == STATE_FINISHER) {
        ++savedCount;
        panelDirtyFlags |= PANEL_COUNTS;
    }
    // Raised last: ValidCreature accepts only indexes below creatureCount, so the slot counts as
    // occupied only once the object is stored in it.
    ++creatureCount;
}
