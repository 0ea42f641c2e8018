// The level preview: the level's name, statistics and map over the first
// picture of "wscreens.d3a", shown after the level has been built.
#pragma once

// Returns 1 to play the level, 0 to go back to the category menu.
int PreviewLevel();
