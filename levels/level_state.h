// The state of the level being played: what the level record set and what
// play changes (counts, clock, stock, selection, panel-dirty flags).
#pragma once

#include <cstdint>

// Current category (0 "HomeMade", 1 "Fun", 2 "Tricky", 3 "Taxing",
// 4 "Mayhem") and level number (1-based).
extern int8_t currentCategory;
extern int8_t currentLevel;

// "HomeMade", "Fun", "Tricky", "Taxing" or "Mayhem"; "" for any other
// number.
const char* CategoryName(int category);

extern int8_t setNumber;                 // 1..5, the graphic set
extern char levelTitle[40];
extern int8_t clockMinutes;
extern int8_t clockSeconds;
extern int8_t totalToRelease;
extern int8_t numberToSave;
extern int8_t releaseRate;               // 1..99
extern int8_t minReleaseRate;            // the level's rate
extern int8_t releasedCount;
extern int8_t savedCount;
extern int8_t skillStock[8];             // Climber, Floater, Exploder, Blocker, Builder, Basher, Miner, Digger

// 0..7 the skills in that order, 8 pause, 9 nuke, 10 fast forward.
extern int8_t selectedButton;
constexpr int BUTTON_PAUSE = 8;
constexpr int BUTTON_NUKE = 9;
constexpr int BUTTON_FAST_FORWARD = 10;

// Panel-dirty flags: which parts of the panel need drawing again.
extern uint32_t panelDirtyFlags;
constexpr uint32_t PANEL_NUMBERS = 0x01;      // only within 0xFF
constexpr uint32_t PANEL_COUNTS = 0x02;       // creature count and saved count
constexpr uint32_t PANEL_CLOCK = 0x04;
constexpr uint32_t PANEL_NAME = 0x08;         // the hovered creature's name
constexpr uint32_t PANEL_SELECTION = 0x10;    // the button strip and selection box
constexpr uint32_t PANEL_STOCK = 0x20;        // rates and skill stock
constexpr uint32_t PANEL_ALL = 0xFF;

// Running serial numbers, 1 at every level load.
extern int32_t nextObjectSerial;
extern int32_t nextAreaSerial;
extern int32_t creatureSerial;

// Back to the values at program start (for tests).
void ResetLevelState();
