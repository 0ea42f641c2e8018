// The configuration tool's string table and the text of its error messages.
#pragma once

#include <cstddef>

// String ids; each string ends with a space.
constexpr int IDS_CANNOT_RUN = 4000;            // "Cannot run "
constexpr int IDS_CANNOT_CREATE_DIALOG = 4001;  // "Cannot create dialog box "
constexpr int IDS_CANNOT_LOAD_MENU = 4002;      // "Cannot load menu "
constexpr int IDS_CANNOT_LOAD_ICON = 4003;      // "Cannot load icon "
constexpr int IDS_CANNOT_LOAD_BITMAP = 4004;    // "Cannot load bitmap "
constexpr int IDS_CANNOT_CREATE_WINDOW = 4005;  // "Cannot create window "

// The longest message text, in characters.
constexpr std::size_t messageTextMax = 200;

// Copies string `id` into `buffer` (at most size - 1 characters and a
// terminating zero). Returns its length, 0 when there is no such string.
std::size_t LoadToolString(int id, char* buffer, std::size_t size);

// The text of an error message: string `id`, and when `extra` is given and
// the string, one space and `extra` fit in messageTextMax characters, one
// space and `extra` after it. Returns false (and an empty text) when the
// string does not exist.
bool ComposeErrorText(int id, const char* extra, char* buffer, std::size_t size);
