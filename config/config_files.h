// The two configuration files "force.log" and "mouse.log", read by the game
// and read and written by the configuration tool.
#pragma once

// Game side: graphics and buffer mode values (0 when missing or unreadable,
// no range test) and the mouse input mode (2 when "mouse.log" exists, else 1).
void ReadGameConfig(int* graphicsMode, int* bufferMode, int* mouseMode);

// Tool side: the three combo indices (graphics 0..4, buffer 0..3, mouse 0..1).
void ReadToolConfig(int* graphicsIndex, int* bufferIndex, int* mouseIndex);
// Writes both files from the three combo indices; failures are ignored.
void WriteToolConfig(int graphicsIndex, int bufferIndex, int mouseIndex);
