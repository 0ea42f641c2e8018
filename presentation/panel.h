// The in-game panel: redraw from the panel-dirty flags.
#pragma once

void UpdatePanel();

// The 8-character name shown for a creature in a state with the given
// flags, or nullptr for a state the table does not list.
const char* CreatureName(int state, int flags);
