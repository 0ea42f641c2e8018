/*
 * Follows a creature with no skill over the terrain and reports how its walk ends. Run alternates
 * between two phases, falling until ground lies underfoot and walking until the ground drops away,
 * and leaves through Finish once an end is found. Solid answers for the terrain, Probe gathers the
 * trigger areas at a point and React turns them into an end. Neither terrain nor areas change
 * during a run, so a walker's next move depends on its position and facing alone.
 */
#include "content/tools/lib/level_walk.h"

#include <algorithm>
#include <cstdio>

#include "content/tools/lib/level_objects.h"

namespace content {

namespace {

constexpr int WATER = 0x001, FIRE = 0x002, TRAP = 0x004, EXIT = 0x008;
constexpr long tickLimit = 2000000;

class Walk {
public:
    Walk(const std::vector<LevelItem>& items, const Terrain& terrain)
        : terrain_(terrain), areas_(TriggerAreasOf(items)) {}

    WalkTrace Run(int x, int y) {
        WalkTrace t;
        t.x = x;
        t.y = y;
        t.minX = t.maxX = x;
        t.firstDrop = -1;
        bool right = true;
        // Walker states already seen: (x, y, facing) for y in -1..171.
        std::vector<bool> seen(static_cast<size_t>(levelFieldWidth) * 173 * 2, false);

        for (;;) {
            // Falling, one pixel a tick.
            int fallen = 0;
            for (;;) {
                if (Solid(x, y + 1)) break;
                ++fallen;
                ++y;
                ++t.ticks;
                // The areas are probed one pixel below the creature, while React also gets the
                // creature's own position for its trap test.
                const int r = Probe(x, y + 1);
                // Landing comes before the reaction: with ground now underfoot the fall ends here,
                // and the areas are next probed after a walking move.
                if (Solid(x, y + 1)) break;
                if (const auto end = React(r, x, y)) return Finish(t, *end, x, y);
                if (y > 170) return Finish(t, WalkEnd::FellOut, x, y);
                if (t.ticks > tickLimit) return Finish(t, WalkEnd::Wanders, x, y);
            }
            // Still -1 means it has not landed before; a start directly on ground gives 0.
            if (t.firstDrop < 0) t.firstDrop = fallen;
            t.longestDrop = std::max(t.longestDrop, fallen);
            if (fallen > 75) return Finish(t, WalkEnd::Splatted, x, y);

            // Walking, one move every fourth tick, until it drops again.
            bool dropped = false;
            while (!dropped) {
                if (y >= -1 && y <= 171 && x >= 0 && x < levelFieldWidth) {
                    // y + 1 turns -1..171 into rows 0..172, which fits the 173 rows reserved, and
                    // the facing fills the lowest place. A state met twice would repeat for ever,
                    // so the walk ends there.
                    const size_t key = (static_cast<size_t>(y + 1) * levelFieldWidth + x) * 2 + right;
                    if (seen[key]) return Finish(t, WalkEnd::Wanders, x, y);
                    seen[key] = true;
                }
                t.ticks += 4;
                const int step = right ? 1 : -1;
                const int r = StepProbe(x, y, step);
                if (r == 100) {
                    right = !right;
                } else if (r == 101) {
                    // Stepping off an edge already moves one pixel down. That pixel is not part of
                    // the next fall, whose count starts at 0.
                    x += step;
                    y += 1;
                    dropped = true;
                } else if (r == 103) {
                    // Climbs one pixel without moving sideways. A step of 4 pixels gives 103 three
                    // times and then -1, so it takes four moves, or 16 ticks.
                    y -= 1;
                } else {
                    x += step;
                    y += r;
                }
                t.minX = std::min(t.minX, x);
                t.maxX = std::max(t.maxX, x);
                if (dropped) break;
                if (y > 170 || x < 0 || x > levelFieldWidth - 1) {
                    return Finish(t, WalkEnd::LeftField, x, y);
                }
                if (y == 0) right = !right;
                if (const auto end = React(Probe(x, y), x, y)) return Finish(t, *end, x, y);
                if (t.ticks > tickLimit) return Finish(t, WalkEnd::Wanders, x, y);
            }
        }
    }

private:
    static WalkTrace Finish(WalkTrace t, WalkEnd end, int x, int y) {
        t.end = end;
        t.x = x;
        t.y = y;
        return t;
    }

    bool Solid(int x, int y) const {
        return x >= 0 && y >= 0 && x < levelFieldWidth && y < levelFieldHeight &&
               TerrainAt(terrain_, x, y) != emptyColour;
    }

    int Probe(int x, int y) const {
        // Areas may overlap, so their flags are combined and React decides which one counts. Area
        // types not tested here leave no flag.
        int flags = 0;
        for (const TriggerArea& a : areas_) {
            if (!AreaContains(a, x, y)) continue;
            if (a.type == AREA_WATER) flags |= WATER;
            else if (a.type >= AREA_FIRE_FIRST && a.type < AREA_TRAP_FIRST) flags |= FIRE;
            else if (a.type >= AREA_TRAP_FIRST && a.type <= AREA_TRAP_FIRST + 4) flags |= TRAP;
            else if (a.type == AREA_EXIT) flags |= EXIT;
        }
        return flags;
    }

    // The reactions in the game's order; a trap takes the creature only
    // when its own position lies in a trap's area (every trap is idle here).
    const WalkEnd* React(int flags, int x, int y) const {
        // Static, so that the returned pointers outlive the call; null means the creature goes on.
        static const WalkEnd drowned = WalkEnd::Drowned, burned = WalkEnd::Burned,
                             trapped = WalkEnd::Trapped, saved = WalkEnd::Saved;
        if (flags & WATER) return &drowned;
        if (flags & FIRE) return &burned;
        if ((flags & TRAP) && (Probe(x, y) & TRAP)) return &trapped;
        if (flags & EXIT) return &saved;
        return nullptr;
    }

    int StepProbe(int x, int y, int d) const {
        // The result is the change in y, or a code: 100 turns round, 101 steps off an edge, 103
        // climbs in place. Ground one pixel lower is simply walked down.
        const int nx = x + d;
        if (!Solid(nx, y)) {
            if (Solid(nx, y + 1)) return 0;
            if (Solid(nx, y + 2)) return 1;
            return 101;
        }
        if (y <= 0) return 100;
        for (int k = 1; k <= 6; ++k) {
            if (!Solid(nx, y - k)) return k == 1 ? -1 : 103;
        }
        return 100;
    }

    const Terrain& terrain_;
    std::vector<TriggerArea> areas_;
};

}  // namespace

WalkTrace TraceCreature(const std::vector<LevelItem>& items, const Terrain& terrain, int x, int y) {
    return Walk(items, terrain).Run(x, y);
}

std::vector<WalkTrace> TraceEntrances(const std::vector<LevelItem>& items, const Terrain& terrain) {
    std::vector<WalkTrace> traces;
    // The first item with a given number wins, and a number that no item carries gets no trace.
    for (int number = 1; number <= 4; ++number) {
        for (const LevelItem& item : items) {
            if (item.type == ITEM_ENTRANCE && item.entrance == number) {
                WalkTrace t = TraceCreature(items, terrain, item.x + 20, item.y + 8);
                t.entrance = number;
                traces.push_back(t);
                break;
            }
        }
    }
    return traces;
}

std::string DescribeWalk(const WalkTrace& t) {
    static const char* const names[] = {"saved",         "drowned",        "burned",
                                        "trapped",       "splatted",       "fell out",
                                        "left the field", "walks to and fro"};
    char text[200];
    std::snprintf(text, sizeof(text), "%s at (%d, %d) after %ld ticks, walked x %d..%d, first drop %d, longest %d",
                  names[static_cast<int>(t.end)], t.x, t.y, t.ticks, t.minX, t.maxX, t.firstDrop,
                  t.longestDrop);
    return text;
}

}  // namespace content
