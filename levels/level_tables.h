// The three tables of a level: creatures, level objects and trigger areas,
// each an array of owned pointers with a count, in creation order.
#pragma once

class TrudClass;
class ObjClass;
struct TriggerArea;

constexpr int creatureTableSize = 85;
constexpr int objectTableSize = 200;
constexpr int areaTableSize = 200;

extern TrudClass* creatureTable[creatureTableSize];
extern int creatureCount;
extern ObjClass* objectTable[objectTableSize];
extern int objectCount;
extern TriggerArea* areaTable[areaTableSize];
extern int areaCount;

// Destroy entry i, move the later entries down one place (order kept),
// clear the freed slot, decrease the count. An index outside the table
// does nothing.
void RemoveCreature(int index);
void RemoveObject(int index);
void RemoveArea(int index);

// Empties the creature table, then the trigger areas, then the objects.
void EmptyLevelTables();
