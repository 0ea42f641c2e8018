// What each item of a level makes: the object's sprite frames and the
// trigger area with its offsets from the object's top-left corner. Used by
// the compiler's checks, the level renders and the walk traces.
#pragma once

#include <vector>

#include "levels/level_file.h"

namespace content {

// Trigger area types.
constexpr int AREA_EXIT = 2;
constexpr int AREA_WATER = 3;
constexpr int AREA_STEEL = 4;
constexpr int AREA_ONEWAY_LEFT = 5;
constexpr int AREA_ONEWAY_RIGHT = 6;
constexpr int AREA_FIRE_FIRST = 7;   // 7..9
constexpr int AREA_TRAP_FIRST = 10;  // 10..14

// Sprite frames of the one-way textures, tiled 12 x 14 from the field origin.
constexpr int ONEWAY_LEFT_FRAME = 59;
constexpr int ONEWAY_RIGHT_FRAME = 60;
constexpr int onewayTileWidth = 12;
constexpr int onewayTileHeight = 14;

struct ObjectKind {
    int kind;                 // 1 entrance, 2 exit, 3 water, 7..9 fires, 10..14 traps
    int firstFrame, lastFrame;
    bool hasArea;             // the entrance has none
    int left, top, right, bottom;  // the area's inclusive offsets from (x, y)
};

// The kind 1, 2, 3 or 7..14; nullptr for any other number.
const ObjectKind* FindObjectKind(int kind);

// The object an item makes (nullptr for area items and for fire or trap
// items whose kind byte names no object of their group).
const ObjectKind* ObjectOfItem(const LevelItem& item);

struct TriggerArea {
    int type;
    int left, top, right, bottom;  // inclusive field coordinates
    int item;                      // index of the item that made it
};

// Every trigger area the items make, in the order the loader makes them
// (an inactive exit makes none).
std::vector<TriggerArea> TriggerAreasOf(const std::vector<LevelItem>& items);

inline bool AreaContains(const TriggerArea& area, int x, int y) {
    return area.left <= x && x <= area.right && area.top <= y && y <= area.bottom;
}

}  // namespace content
