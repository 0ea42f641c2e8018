// Dialog units: the tool's windows are laid out from a template in dialog
// units, a quarter of the average character width across and an eighth of
// the character height down. The base units below are those of the tool's
// 14-pixel font, so the dialog keeps its proportions and reads as a small,
// tidy dialog on today's screens.
#pragma once

constexpr int dialogBaseWidth = 7;    // pixels per average character
constexpr int dialogBaseHeight = 16;  // pixels per character cell
constexpr int dialogFontSize = 14;

constexpr int DialogX(int units) { return (units * dialogBaseWidth + 2) / 4; }
constexpr int DialogY(int units) { return (units * dialogBaseHeight + 4) / 8; }
