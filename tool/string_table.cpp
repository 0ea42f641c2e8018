/*
 * Looks up fixed message texts by id and builds error messages from them. ComposeErrorText gets
 * its first part from LoadToolString, whose zero length signals an unknown id, and then appends
 * the caller's text if there is room.
 */
#include "tool/string_table.h"

#include <cstring>

namespace {

struct ToolString {
    int id;
    const char* text;
};

constexpr ToolString stringTable[] = {
    {IDS_CANNOT_RUN, "Cannot run "},
    {IDS_CANNOT_CREATE_DIALOG, "Cannot create dialog box "},
    {IDS_CANNOT_LOAD_MENU, "Cannot load menu "},
    {IDS_CANNOT_LOAD_ICON, "Cannot load icon "},
    {IDS_CANNOT_LOAD_BITMAP, "Cannot load bitmap "},
    {IDS_CANNOT_CREATE_WINDOW, "Cannot create window "},
};

}  // namespace

std::size_t LoadToolString(int id, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    buffer[0] = '\0';
    for (const ToolString& entry : stringTable) {
        if (entry.id == id) {
            std::size_t length = std::strlen(entry.text);
            // Too long a text is cut to leave room for the terminating zero.
            if (length > size - 1) {
                length = size - 1;
            }
            std::memcpy(buffer, entry.text, length);
            buffer[length] = '\0';
            return length;
        }
    }
    return 0;
}

bool ComposeErrorText(int id, const char* extra, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) {
        return false;
    }
    // The smaller of the buffer's room and the message maximum: size 50 gives 49, size 201 or more
    // gives 200.
    const std::size_t limit = size - 1 < messageTextMax ? size - 1 : messageTextMax;
    std::size_t length = LoadToolString(id, buffer, limit + 1);
    if (length == 0) {
        buffer[0] = '\0';
        return false;
    }
    if (extra != nullptr) {
        const std::size_t extraLength = std::strlen(extra);
        // The extra text goes in whole or not at all: after the 11 characters of "Cannot run ",
        // 188 more fit a limit of 200, 189 do not.
        if (length + 1 + extraLength <= limit) {
            buffer[length] = ' ';
            std::memcpy(buffer + length + 1, extra, extraLength);
            buffer[length + 1 + extraLength] = '\0';
        }
    }
    return true;
}
