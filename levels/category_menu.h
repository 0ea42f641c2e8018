// The category menu: the picture of "wpics.d3a" with five category targets
// and a quit target, over the menu music.
#pragma once

// Runs the menu and, once a category is clicked, the level choice.
// Returns 0 when a level was chosen (current category and level number
// set), 1 when the player quits (Escape or the quit target), 2 when the
// player backed out of the level choice (the caller shows the menu again).
int CategoryMenu();

// The category target under a screen position: 0..4 for "HomeMade", "Fun",
// "Tricky", "Taxing", "Mayhem", menuQuitTarget for quit, -1 for none.
constexpr int menuQuitTarget = 5;
int CategoryTargetAt(int x, int y);
