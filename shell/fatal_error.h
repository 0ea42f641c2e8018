// The one way to report an unrecoverable problem, and the end of the program.
#pragma once

#include <cstdint>
#include <cstdio>

// Thrown once everything is released, to leave the program from wherever it
// stands; the entry point catches it and returns the code.
struct ProgramEnd {
    int exitCode;
};

// Replaces "error.log" with the message (no line end), shuts down, destroys
// the window, posts the quit message and ends the program with code 0.
[[noreturn]] void FatalError(const char* message);

// Writes the name of a display result code and a CR LF line end; an unknown
// code writes only the line end.
void ErrorName(std::FILE* stream, uint32_t code);

// The end shared by FatalError and the failed buffer ladder: shuts down,
// destroys the window, posts the quit message with code 0 and throws
// ProgramEnd{0}. "error.log" is left as it is.
[[noreturn]] void EndProgram();

// 1 once the program has begun to end (a fatal error, the failed buffer
// ladder, the normal end, or the window being destroyed). While it is set the
// window procedure's WM_DESTROY no longer ends the program a second time, so
// destroying the window from inside the ending is harmless.
extern int programEnding;

// Back to the state before start-up (for tests).
void ResetFatalErrorState();
