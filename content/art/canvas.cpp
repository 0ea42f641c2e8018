/*
 * Pixels live in one row-by-row array of palette indices, and the shapes, text-row painting and
 * canvas copying all write through Set, which drops anything outside. Callers can therefore draw
 * partly or wholly off the edge without checking first. Fill and Disc also trim their loops to the
 * canvas beforehand, while Line, Paint and Stamp walk their full extent and rely on Set alone.
 * Paint is the only drawing call that throws, on a malformed legend or an unlisted character.
 */
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "content/art/art.h"

namespace art {

// Negative sizes become 0, giving an empty canvas on which every Set is ignored and every Get
// returns CLEAR.
Canvas::Canvas(int width, int height, uint8_t fill)
    : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

void Canvas::Set(int x, int y, uint8_t colour) {
    if (Inside(x, y)) {
        pixels_[static_cast<size_t>(y) * width_ + x] = colour;
    }
}

uint8_t Canvas::Get(int x, int y) const {
    return Inside(x, y) ? pixels_[static_cast<size_t>(y) * width_ + x] : CLEAR;
}

void Canvas::Fill(int x0, int y0, int x1, int y1, uint8_t colour) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // Only the part inside the canvas, so far-away corners cost nothing.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_ - 1);
    y1 = std::min(y1, height_ - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            Set(x, y, colour);
        }
    }
}

// Bresenham's line with both ends drawn: dy is kept negative so one error term serves all
// directions. From (0,0) to (3,1), err starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
void Canvas::Line(int x0, int y0, int x1, int y1, uint8_t colour) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Set(x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void Canvas::Disc(int cx, int cy, int radius, uint8_t colour) {
    if (radius < 0) return;
    // Rows and columns of the disc that lie inside the canvas.
    long r = radius;
    int yLow = static_cast<int>(std::max<long>(-r, -static_cast<long>(cy)));
    int yHigh = static_cast<int>(std::min<long>(r, static_cast<long>(height_) - 1 - cy));
    int xLow = static_cast<int>(std::max<long>(-r, -static_cast<long>(cx)));
    int xHigh = static_cast<int>(std::min<long>(r, static_cast<long>(width_) - 1 - cx));
    for (int y = yLow; y <= yHigh; ++y) {
        for (int x = xLow; x <= xHigh; ++x) {
            // The extra r rounds the radius up by about half a pixel: radius 2 has limit 6, so
            // (2,1) at 5 is in and (2,2) at 8 is out.
            if (static_cast<long>(x) * x + static_cast<long>(y) * y <= r * r + r) {
                Set(cx + x, cy + y, colour);
            }
        }
    }
}

void Canvas::Paint(int x, int y, const std::vector<std::string>& rows, const std::string& legend) {
    int table[256];
    for (int& t : table) t = -1;
    // legend: "c=index,c=index"
    size_t i = 0;
    while (i < legend.size()) {
        if (legend[i] == ',' || legend[i] == ' ') { ++i; continue; }
        if (i + 2 >= legend.size() || legend[i + 1] != '=') {
            throw std::runtime_error("bad legend: " + legend);
        }
        unsigned char c = static_cast<unsigned char>(legend[i]);
        i += 2;
        size_t end = legend.find(',', i);
        if (end == std::string::npos) end = legend.size();
        std::string index = legend.substr(i, end - i);
        while (!index.empty() && index.back() == ' ') index.pop_back();
        // The length and digit tests must come before stoi, which would otherwise throw its own
        // exceptions or accept a sign.
        if (index.empty() || index.size() > 3 ||
            index.find_first_not_of("0123456789") != std::string::npos || std::stoi(index) > 255) {
            throw std::runtime_error("bad colour index in legend: " + legend);
        }
        // A character listed twice keeps its last index.
        table[c] = std::stoi(index);
        i = end;
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t k = 0; k < rows[r].size(); ++k) {
            unsigned char c = static_cast<unsigned char>(rows[r][k]);
            if (c == '.' || c == ' ') continue;
            // This also throws for characters that fall outside the canvas, and pixels painted
            // before it stay.
            if (table[c] < 0) {
                throw std::runtime_error(std::string("character not in legend: ") + rows[r][k]);
            }
            Set(x + static_cast<int>(k), y + static_cast<int>(r), static_cast<uint8_t>(table[c]));
        }
    }
}

void Canvas::Stamp(int x, int y, const Canvas& source, bool mirror) {
    for (int sy = 0; sy < source.height_; ++sy) {
        for (int sx = 0; sx < source.width_; ++sx) {
            uint8_t c = source.Get(sx, sy);
            if (c == CLEAR) continue;
            // Mirrored, column 0 of a source 4 wide lands at x + 3.
            Set(x + (mirror ? source.width_ - 1 - sx : sx), y + sy, c);
        }
    }
}

}  // namespace art
