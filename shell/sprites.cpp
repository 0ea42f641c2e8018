// The sprite bank: the frame table read from "sprites.fil" and BlitSprite.
//
// "sprites.fil" is read as whitespace-separated tokens: a title word, then
// records of a label word, a code and numbers. A file is bad (result 0) when
// a record has an unknown code, names a frame outside 0..399, or ends before
// the end code 9997. Numbers follow the usual formatted-input rules: leading
// white space is skipped, an optional sign, then digits up to the first
// character that is not one.

#include "shell/sprites.h"

#include <cctype>

#include "shell/display.h"

SpriteFrame spriteFrames[spriteFrameCount];

namespace {

constexpr int codeEnd = 9997;
constexpr int codeRow = 9998;
constexpr int codeSingle = 9999;

// Words are at most 49 characters long; a longer one is read to its end and
// only its first 49 characters are kept, so it still counts as one word.
constexpr int wordLength = 49;

int SkipSpace(std::FILE* stream) {
    int c;
    do {
        c = std::getc(stream);
    } while (c != EOF && std::isspace(c));
    return c;
}

bool ReadWord(std::FILE* stream, char (&word)[wordLength + 1]) {
    int c = SkipSpace(stream);
    if (c == EOF) {
        return false;
    }
    int length = 0;
    while (c != EOF && !std::isspace(c)) {
        if (length < wordLength) {
            word[length++] = static_cast<char>(c);
        }
        c = std::getc(stream);
    }
    word[length] = '\0';
    return true;
}

// Values beyond the 32-bit range are held at its limits.
bool ReadNumber(std::FILE* stream, int32_t* value) {
    int c = SkipSpace(stream);
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::getc(stream);
    }
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF) {
            std::ungetc(c, stream);
        }
        return false;
    }
    int64_t magnitude = 0;
    while (c != EOF && std::isdigit(c)) {
        if (magnitude <= INT32_MAX) {
            magnitude = magnitude * 10 + (c - '0');
        }
        c = std::getc(stream);
    }
    if (c != EOF) {
        std::ungetc(c, stream);
    }
    int64_t v = negative ? -magnitude : magnitude;
    if (v > INT32_MAX) {
        v = INT32_MAX;
    } else if (v < INT32_MIN) {
        v = INT32_MIN;
    }
    *value = static_cast<int32_t>(v);
    return true;
}

bool IsFrameNumber(int32_t n) { return n >= 0 && n < spriteFrameCount; }

}  // namespace

void ResetSprites() {
    for (SpriteFrame& frame : spriteFrames) {
        frame = SpriteFrame{0, 0, 0, 0, 1, 1};
    }
}

namespace {
// The table holds the 1 x 1 frames from program start on.
const bool framesReset = (ResetSprites(), true);
}  // namespace

int LoadSprites(std::FILE* stream) {
    ResetSprites();
    char word[wordLength + 1];
    if (!ReadWord(stream, word)) {  // the title
        return 0;
    }
    for (;;) {
        int32_t code;
        if (!ReadWord(stream, word) || !ReadNumber(stream, &code)) {  // label, code
            return 0;
        }
        int32_t first, last;
        if (code == codeEnd) {
            return 1;
        } else if (code == codeSingle) {
            if (!ReadNumber(stream, &first)) {
                return 0;
            }
            last = first;
        } else if (code == codeRow) {
            if (!ReadNumber(stream, &first) || !ReadNumber(stream, &last)) {
                return 0;
            }
        } else {
            return 0;
        }
        if (!IsFrameNumber(first) || !IsFrameNumber(last)) {
            return 0;
        }
        int32_t x, y, width, height, hotX, hotY;
        if (!ReadNumber(stream, &x) || !ReadNumber(stream, &y) || !ReadNumber(stream, &width) ||
            !ReadNumber(stream, &height) || !ReadNumber(stream, &hotX) ||
            !ReadNumber(stream, &hotY)) {
            return 0;
        }
        // Frames of a row sit side by side with one pixel between them.
        // Computed in 64 bits; a sheet position beyond 32 bits wraps.
        int64_t left = x;
        for (int32_t k = first; k <= last; ++k) {
            spriteFrames[k] = SpriteFrame{hotX,
                                          hotY,
                                          static_cast<int32_t>(left),
                                          y,
                                          static_cast<int32_t>(left + width),
                                          static_cast<int32_t>(int64_t{y} + height)};
            left += int64_t{width} + 1;
        }
    }
}

void BlitSprite(int frame, plat::Surface* destination, int x, int y, int flags) {
    if (frame < 0 || frame >= spriteFrameCount) {
        return;
    }
    const SpriteFrame& f = spriteFrames[frame];
    uint32_t bltFlags = plat::DDBLT_WAIT;

    if ((flags & SPRITE_PRESET_RECT) == 0) {
        const int32_t w = f.right - f.left;
        const int32_t h = f.bottom - f.top;
        if (flags & SPRITE_TOP_LEFT) {
            blitRect = plat::Rect{x, y, x + w, y + h};
        } else if ((flags & SPRITE_MIRROR) == 0) {
            const int32_t left = x - f.hotX;
            const int32_t top = y - f.hotY;
            blitRect = plat::Rect{left, top, left + w, top + h};
        } else {
            // The mirror image keeps the hot spot in the same column.
            const int32_t right = x + f.hotX + 1;
            const int32_t top = y - f.hotY;
            blitRect = plat::Rect{right - w, top, right, top + h};
        }
    }

    if (flags & SPRITE_KEYED) {
        bltFlags |= plat::DDBLT_KEYSRC;
    }
    const plat::BltFx* fx = nullptr;
    if (flags & SPRITE_MIRROR) {
        bltFlags |= plat::DDBLT_DDFX;
        blitEffects.fx = plat::DDBLTFX_MIRRORLEFTRIGHT;
        fx = &blitEffects;
    }

    const plat::Rect source{f.left, f.top, f.right, f.bottom};
    plat::SurfaceBlt(destination, &blitRect, spriteSheet, &source, bltFlags, fx);
}
