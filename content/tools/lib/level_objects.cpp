/*
 * Turns level items into the objects they show and the trigger areas they cause, using a constant
 * table of sprite frames and area offsets. TriggerAreasOf walks the items, takes an area item's
 * rectangle as stored, and for the others asks ObjectOfItem, which picks a number and looks it up
 * with FindObjectKind. The pointers handed out lead into the table, so callers may keep them and
 * must not free them.
 */
#include "content/tools/lib/level_objects.h"

namespace content {

namespace {

// The offsets are inclusive: an exit at (100, 50) gets columns 114..117 and rows 75..83, an area
// of 4 x 9 pixels.
const ObjectKind objectKinds[] = {
    {1, 72, 79, false, 0, 0, 0, 0},
    {2, 80, 83, true, 14, 25, 17, 33},
    {3, 84, 91, true, 0, 5, 39, 39},
    {7, 140, 143, true, 2, 2, 25, 11},
    {8, 144, 151, true, 2, 2, 45, 16},
    {9, 152, 157, true, 1, 11, 22, 24},
    {10, 92, 103, true, 12, 37, 15, 39},
    {11, 104, 111, true, 8, 37, 11, 39},
    {12, 112, 119, true, 8, 37, 11, 39},
    {13, 120, 131, true, 6, 36, 10, 43},
    {14, 132, 139, true, 7, 10, 12, 13},
};

}  // namespace

const ObjectKind* FindObjectKind(int kind) {
    for (const ObjectKind& k : objectKinds) {
        if (k.kind == kind) {
            return &k;
        }
    }
    return nullptr;
}

const ObjectKind* ObjectOfItem(const LevelItem& item) {
    const int type = item.type;
    if (type == ITEM_ENTRANCE || type == ITEM_EXIT || type == ITEM_WATER) {
        return FindObjectKind(type);
    }
    // The type gives only the group here; the kind byte picks the table row and must lie in the
    // same group.
    if (type >= ITEM_FIRE_FIRST && type <= ITEM_FIRE_LAST) {
        return item.kind >= ITEM_FIRE_FIRST && item.kind <= ITEM_FIRE_LAST
                   ? FindObjectKind(item.kind)
                   : nullptr;
    }
    if (type >= ITEM_TRAP_FIRST && type <= ITEM_TRAP_LAST) {
        return item.kind >= ITEM_TRAP_FIRST && item.kind <= ITEM_TRAP_LAST
                   ? FindObjectKind(item.kind)
                   : nullptr;
    }
    return nullptr;
}

std::vector<TriggerArea> TriggerAreasOf(const std::vector<LevelItem>& items) {
    std::vector<TriggerArea> areas;
    for (size_t i = 0; i < items.size(); ++i) {
        const LevelItem& item = items[i];
        const int index = static_cast<int>(i);
        if (item.type >= ITEM_AREA_FIRST && item.type <= ITEM_AREA_LAST) {
            areas.push_back({item.areaType, item.left, item.top, item.right, item.bottom, index});
            continue;
        }
        const ObjectKind* kind = ObjectOfItem(item);
        if (kind == nullptr || !kind->hasArea || (kind->kind == ITEM_EXIT && item.active == 0)) {
            continue;
        }
        areas.push_back({kind->kind, item.x + kind->left, item.y + kind->top, item.x + kind->right,
                         item.y + kind->bottom, index});
    }
    return areas;
}

}  // namespace content
