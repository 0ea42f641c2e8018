// The end screen after the last level of the last category: the second
// picture of "wscreens.d3a" with its own music.
#pragma once

// Shows the picture with music track 17 until a key or a mouse button is
// pressed and let go.
void EndScreen();
