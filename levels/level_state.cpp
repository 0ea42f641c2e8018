/*
 * Holds the values of the current level that loading, play and the panel share. They are plain
 * globals without access checks, so whoever writes them keeps them within the ranges given in the
 * header.
 */
#include "levels/level_state.h"

#include <cstring>

int8_t currentCategory = 0;
int8_t currentLevel = 1;

const char* CategoryName(int category) {
    static const char* const names[5] = {"HomeMade", "Fun", "Tricky", "Taxing", "Mayhem"};
    // Numbers outside 0 to 4, negative ones included, must not reach the array.
    return category >= 0 && category < 5 ? names[category] : "";
}

int8_t setNumber = 1;
char levelTitle[40] = {};
int8_t clockMinutes = 0;
int8_t clockSeconds = 0;
int8_t totalToRelease = 0;
int8_t numberToSave = 0;
int8_t releaseRate = 1;
int8_t minReleaseRate = 1;
int8_t releasedCount = 0;
int8_t savedCount = 0;
int8_t skillStock[8] = {};

int8_t selectedButton = 0;
uint32_t panelDirtyFlags = 0;

int32_t nextObjectSerial = 1;
int32_t nextAreaSerial = 1;
int32_t creatureSerial = 1;

// Repeats the initial values above; a changed initial value must be changed here too.
void ResetLevelState() {
    currentCategory = 0;
    currentLevel = 1;
    setNumber = 1;
    std::memset(levelTitle, 0, sizeof(levelTitle));
    clockMinutes = 0;
    clockSeconds = 0;
    totalToRelease = 0;
    numberToSave = 0;
    releaseRate = 1;
    minReleaseRate = 1;
    releasedCount = 0;
    savedCount = 0;
    std::memset(skillStock, 0, sizeof(skillStock));
    selectedButton = 0;
    panelDirtyFlags = 0;
    nextObjectSerial = 1;
    nextAreaSerial = 1;
    creatureSerial = 1;
}
