// Writes image archives: the five header sections with the palette stored
// as 6-bit levels, then 320 x 200 pictures coded column by column, each
// column in whichever of the two codings the reader knows is shorter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/art/art.h"

namespace content {

constexpr int pictureWidth = 320;
constexpr int pictureHeight = 200;
constexpr int d3aHeaderSize = 5 + 5 + 768 + 5 + 4096 + 5 + 156 + 5 + 7;

using Bytes = std::vector<uint8_t>;

// The stored level v (0..63) whose shown value (v + 1) * 4 - 1 is nearest to
// the wanted 8-bit value; on a tie the darker one.
uint8_t PaletteLevel(uint8_t wanted);
// What the game shows for a stored level.
uint8_t ShownValue(uint8_t level);
// The palette as the game will show it after the round trip through levels.
void ShownPalette(const art::Rgb wanted[256], art::Rgb shown[256]);

// "<DP3>", "<PAL>" + 768 levels, "<CLU>" + 4096 zeros, "<GRA>" + 156 zeros,
// "<ANI>" + 4 zeros, 1 zero, count 0, 1 zero.
Bytes D3aHeader(const art::Rgb palette[256]);

// Codes one column of `height` pixels (pixels[0], pixels[stride], ...).
// Rows of colour `keep` (when 0..255) at the top are skipped and those at the
// bottom left out, so the reader leaves them as the surface held them; with
// keep -1 every row is written. The shorter of literal and run coding is
// chosen (run coding on a tie); a column holding colour 1 is always
// run-coded, because in a literal column the byte 1 ends the column.
Bytes EncodeColumn(const uint8_t* pixels, int height, int stride, int keep = -1);

// Codes a picture from column 0. `rows` points at its first row; `stride`
// is the distance between rows (320 for a lone picture or a band of the
// sprite sheet).
Bytes EncodePicture(const uint8_t* rows, int stride, int keep = -1);

// Header and pictures of a whole archive.
Bytes BuildD3a(const art::Rgb palette[256], const std::vector<const uint8_t*>& pictures,
               int stride = pictureWidth);

// Writes the bytes to a file; false when it cannot be written completely.
bool WriteBytes(const std::string& path, const Bytes& bytes);

}  // namespace content
