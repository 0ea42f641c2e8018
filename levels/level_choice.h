// The level-choice screen: the numbers of the current category in a grid;
// the slot info of the number under the pointer shows in the panel.
#pragma once

// Returns 1 when a number was clicked (the current level number is set),
// 0 when the player clicked outside the grid.
int LevelChoice();

// The number of the category's grid under a screen position, 0 outside the
// grid (categories 1..4: 10 x 3 numbers in x 0..239, y 30..74; category 0:
// 12 x 8 in x 0..287, y 30..149; cells 24 x 15).
int LevelNumberAt(int category, int x, int y);
