// The error message box of the configuration tool.
#pragma once

class Fl_Window;

// Message box flags (our own values).
constexpr unsigned MB_ICONINFORMATION = 0x1;
constexpr unsigned MB_ICONSTOP = 0x2;
constexpr unsigned MB_SYSTEMMODAL = 0x4;

// The caption of every message box of the tool.
extern const char* const messageCaption;   // "Use The Dialog Box"

// Shows string `stringId` (with one space and `extra` after it when that
// fits in 200 characters) with the caption and the icon of `flags`, over
// `parent` when there is one. When the string cannot be loaded it shows
// "Cannot load string." with a stop icon and returns 0; otherwise 1.
int ErrorMessageBox(Fl_Window* parent, unsigned flags, int stringId, const char* extra = nullptr);
