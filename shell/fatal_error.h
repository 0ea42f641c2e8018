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
