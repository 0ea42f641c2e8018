// "force.log" holds the graphics mode value and the buffer mode value as
// two decimal numbers, each followed by one space, no line end. "mouse.log"
// counts by its presence alone; the tool writes "Windows Mouse" into it.

#include "config/config_files.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

namespace {

const char* const forceFile = "force.log";
const char* const mouseFile = "mouse.log";

// One decimal number read with the usual stream rules: white space before
// it is skipped, an optional sign, then digits up to the first character
// that is not one. No digit, or a number beyond the int range, is a failed
// read: the value is left as it was and the result is false.
bool ReadNumber(std::FILE* stream, int* value) {
    int c;
    do {
        c = std::getc(stream);
    } while (c != EOF && std::isspace(c));
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::getc(stream);
    }
    if (c == EOF || !std::isdigit(c)) {
        return false;
    }
    int64_t magnitude = 0;
    bool tooLarge = false;
    while (c != EOF && std::isdigit(c)) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > int64_t{INT32_MAX} + 1) {
            tooLarge = true;
            magnitude = int64_t{INT32_MAX} + 1;  // keep reading the digits
        }
        c = std::getc(stream);
    }
    if (c != EOF) {
        std::ungetc(c, stream);
    }
    const int64_t v = negative ? -magnitude : magnitude;
    if (tooLarge || v > INT32_MAX || v < INT32_MIN) {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

bool FileExists(const char* name) {
    std::FILE* stream = std::fopen(name, "r");
    if (stream == nullptr) {
        return false;
    }
    std::fclose(stream);
    return true;
}

// Stored value of a combo index: the first real entry stores the same as
// "Auto Detect".
int StoredValue(int index) { return index > 0 ? index - 1 : 0; }

}  // namespace

void ReadGameConfig(int* graphicsMode, int* bufferMode, int* mouseMode) {
    *graphicsMode = 0;
    *bufferMode = 0;
    if (std::FILE* stream = std::fopen(forceFile, "r")) {
        // No range test; the first read that fails ends the reading.
        if (ReadNumber(stream, graphicsMode)) {
            ReadNumber(stream, bufferMode);
        }
        std::fclose(stream);
    }
    *mouseMode = FileExists(mouseFile) ? 2 : 1;
}

void ReadToolConfig(int* graphicsIndex, int* bufferIndex, int* mouseIndex) {
    *graphicsIndex = 0;
    *bufferIndex = 0;
    *mouseIndex = FileExists(mouseFile) ? 1 : 0;

    if (std::FILE* stream = std::fopen(forceFile, "r")) {
        int graphics = 0;
        if (ReadNumber(stream, &graphics) && graphics >= 0 && graphics <= 3) {
            *graphicsIndex = graphics;
            int buffer = 0;
            if (ReadNumber(stream, &buffer) && buffer >= 0 && buffer <= 2) {
                *bufferIndex = buffer;
            }
        }
        std::fclose(stream);
    }

    // Stored values to combo indices.
    if (*graphicsIndex > 0) {
        *graphicsIndex += 1;
    }
    if (*bufferIndex > 0) {
        *bufferIndex += 1;
    }
}

void WriteToolConfig(int graphicsIndex, int bufferIndex, int mouseIndex) {
    if (mouseIndex == 0) {
        std::remove(mouseFile);
    } else if (mouseIndex == 1) {
        if (std::FILE* stream = std::fopen(mouseFile, "w")) {
            std::fputs("Windows Mouse", stream);
            std::fclose(stream);
        }
    }

    std::FILE* stream = std::fopen(forceFile, "w");
    if (stream == nullptr) {
        return;
    }
    if (graphicsIndex < 0 || graphicsIndex > 4) {
        graphicsIndex = 0;
    }
    if (bufferIndex < 0 || bufferIndex > 3) {
        bufferIndex = 0;
    }
    std::fprintf(stream, "%d %d ", StoredValue(graphicsIndex), StoredValue(bufferIndex));
    std::fclose(stream);
}
