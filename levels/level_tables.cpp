#include "levels/level_tables.h"

#include "creatures/trud_class.h"
#include "levels/level_objects.h"

TrudClass* creatureTable[creatureTableSize] = {};
int creatureCount = 0;
ObjClass* objectTable[objectTableSize] = {};
int objectCount = 0;
TriggerArea* areaTable[areaTableSize] = {};
int areaCount = 0;

namespace {

// Destroys entry `index` of a table, moves the later entries down one
// place so that the order is kept, clears the slot that became free and
// decreases the count. An index not in use does nothing.
template <class T, int size>
void RemoveEntry(T* (&table)[size], int& count, int index) {
    if (count > size) {
        count = size;
    }
    if (index < 0 || index >= count) {
        return;
    }
    delete table[index];
    for (int i = index; i + 1 < count; ++i) {
        table[i] = table[i + 1];
    }
    table[count - 1] = nullptr;
    --count;
}

}  // namespace

void RemoveCreature(int index) { RemoveEntry(creatureTable, creatureCount, index); }

void RemoveObject(int index) { RemoveEntry(objectTable, objectCount, index); }

void RemoveArea(int index) { RemoveEntry(areaTable, areaCount, index); }

void EmptyLevelTables() {
    while (creatureCount > 0) {
        RemoveCreature(0);
    }
    while (areaCount > 0) {
        RemoveArea(0);
    }
    while (objectCount > 0) {
        RemoveObject(0);
    }
}
