// The slot info: number, title and map picture of one level, read straight
// from its level file into the panel.

#include "levels/slot_info.h"

#include <cstdio>
#include <memory>

#include "levels/level_file.h"
#include "levels/level_state.h"
#include "presentation/text.h"
#include "shell/display.h"
#include "shell/fatal_error.h"

namespace {

// The map picture's top row in the panel; it covers x 0..95.
constexpr int mapTop = 20;

struct FileCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};

// Seeks to a built-in level's record. A seek past the end of the file
// succeeds on its own, so a file that ends at or before the record counts
// as a failed seek.
bool SeekToRecord(std::FILE* stream, long offset) {
    return std::fseek(stream, 0, SEEK_END) == 0 && std::ftell(stream) > offset &&
           std::fseek(stream, offset, SEEK_SET) == 0;
}

void DrawPanelLine(const char* line) {
    text.DrawString(0, 5, panelSurface, line, 0);
    CopySurface(5);
}

}  // namespace

void ShowSlotInfo(int n) {
    ClearSurface(5);
    CopySurface(5);

    char name[32];
    LevelFileName(currentCategory, n, name, sizeof name);
    std::unique_ptr<std::FILE, FileCloser> file(name[0] != '\0' ? std::fopen(name, "rb")
                                                                 : nullptr);
    char line[64];
    if (!file) {
        std::snprintf(line, sizeof line, "%d:Empty Slot", n);
        DrawPanelLine(line);
        return;
    }
    if (currentCategory != CATEGORY_HOMEMADE &&
        !SeekToRecord(file.get(), LevelOffset(currentCategory, n))) {
        file.reset();
        FatalError("Corrupted Level File!");
    }

    LevelSlotInfo info;
    ReadLevelSlotInfo(file.get(), currentCategory, n, &info);
    std::snprintf(line, sizeof line, "%d:%s", n, info.title);
    DrawPanelLine(line);

    lockRecord.pixels = nullptr;
    if (plat::Failed(plat::SurfaceLock(panelSurface, &lockRecord, plat::DDLOCK_WAIT)) ||
        lockRecord.pixels == nullptr) {
        file.reset();
        FatalError("Unable to Get DC");
    }
    for (int i = 0; i < levelMapBytes; ++i) {
        int column = 0, row = 0;
        LevelMapPosition(i, &column, &row);
        lockRecord.pixels[static_cast<intptr_t>(mapTop + row) * lockRecord.pitch + column] =
            info.map[i];
    }
    plat::SurfaceUnlock(panelSurface);
    CopySurface(5);
}
