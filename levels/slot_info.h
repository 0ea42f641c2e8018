// The slot info of the level-choice screen: a level's number, title and map
// picture in the panel, read straight from its level file.
#pragma once

// Draws the slot info of level n of the current category into the panel
// surface and the panel display surface. A missing file shows
// "n:Empty Slot"; a wrong record is fatal.
void ShowSlotInfo(int n);
