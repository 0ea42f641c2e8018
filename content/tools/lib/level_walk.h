// Walk traces: where a creature that is given no skill ends up, following
// the walking and falling rules of play on the level's unchanged terrain
// (a Faller drops one pixel a tick and dies after more than 75; a Walker
// moves every fourth tick, climbs steps of up to 6 pixels, turns at walls
// and at the top row, drowns, burns, is taken by a trap or saved by an
// exit). A level designer's check: do creatures land safely from each
// hatch, and does the level need any skill at all?
#pragma once

#include <string>
#include <vector>

#include "content/tools/lib/level_compiler.h"

namespace content {

enum class WalkEnd {
    Saved,      // reached an active exit
    Drowned,
    Burned,
    Trapped,
    Splatted,   // fell more than 75 pixels
    FellOut,    // below the field
    LeftField,  // walked off the left or right edge
    Wanders,    // walks to and fro for ever
};

struct WalkTrace {
    int entrance = 0;       // 1..4, 0 for a trace not started at an entrance
    WalkEnd end = WalkEnd::Wanders;
    int x = 0, y = 0;       // where it ended
    int minX = 0, maxX = 0; // the columns it reached
    int firstDrop = 0;      // pixels fallen before it first stood on ground (-1: never did)
    int longestDrop = 0;    // longest fall it survived
    long ticks = 0;         // play ticks until the end (for Wanders: until it first repeated)
};

// A creature released as a Faller at (x, y) facing right.
WalkTrace TraceCreature(const std::vector<LevelItem>& items, const Terrain& terrain, int x, int y);

// One trace per entrance point 1..4 that the items set, in number order.
std::vector<WalkTrace> TraceEntrances(const std::vector<LevelItem>& items, const Terrain& terrain);

// "saved at (412, 131) after 2210 ticks, walked x 100..412, first drop 40"
std::string DescribeWalk(const WalkTrace& trace);

}  // namespace content
