// Building the playing field from a level record.
#pragma once

// Builds the current category's current level: 1 when built, 0 when the
// level file could not be opened or the record not found. Every other
// problem is fatal.
int LoadLevel();

// Opens "wset%d.d3a" of the current set number, makes its palette current
// and reads its picture into the sprite sheet's rows 0..199.
void LoadSet();
