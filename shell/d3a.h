// Image archives: header with palette, then 320 x 200 pictures coded
// column by column.
#pragma once

#include <cstdio>

#include "platform/display.h"

// Reads and checks the header; with applyPalette 1 the archive's palette
// becomes the working and target palette and is set at once. A wrong tag or
// an archive that ends early is fatal ("Failed to Load D3A"). Returns 1.
int OpenD3a(std::FILE* stream, int applyPalette);

// Decodes the next picture into the surface at columns startColumn..319 and
// rows topRow..topRow + 199. Returns 1; an archive that ends inside the
// picture is fatal ("Failed to Load D3A").
int ReadD3aPicture(std::FILE* stream, plat::Surface* surface, int startColumn, int topRow);

// The full-screen pictures of the menus and screens: opens the archive
// `name` (fatal `missingMessage` when it does not open), reads its header
// without applying its palette and its first `count` pictures onto the
// surface at (0, 0), each over the one before, and closes it again, also
// when a fatal error ends the reading.
void ReadArchivePicture(const char* name, const char* missingMessage, plat::Surface* surface,
                        int count);
