// Start-up in its fixed order, and the shutdown that undoes it.

#include "shell/startup.h"

#include <cstdio>

#include "config/config_files.h"
#include "platform/clock.h"
#include "platform/music.h"
#include "presentation/cursor.h"
#include "presentation/sound_effects.h"
#include "shell/d3a.h"
#include "shell/display.h"
#include "shell/fatal_error.h"
#include "shell/sprites.h"
#include "shell/window_input.h"

namespace {

// The sprite sheet: the three pictures of "wset1.d3a" at rows 0, 200, 400.
void LoadSpriteSheet() {
    std::FILE* archive = std::fopen("wset1.d3a", "rb");
    if (archive == nullptr) {
        FatalError("Missing File: WSET1.D3A");
    }
    // A throw from any of the reads would otherwise leave the archive open, so the handler closes
    // it and passes the same exception on.
    try {
        OpenD3a(archive, 1);
        ReadD3aPicture(archive, spriteSheet, 0, 0);
        ReadD3aPicture(archive, spriteSheet, 0, 200);
        ReadD3aPicture(archive, spriteSheet, 0, 400);
    } catch (...) {
        std::fclose(archive);
        throw;
    }
    std::fclose(archive);
}

void LoadSpriteBank() {
    std::FILE* list = std::fopen("sprites.fil", "r");
    if (list == nullptr) {
        FatalError("Missing File: SPRITES.FIL");
    }
    int loaded = LoadSprites(list);
    // Closed before the result is judged, so the fatal path has no open file left behind.
    std::fclose(list);
    if (!loaded) {
        FatalError("Unable to Load Sprites");
    }
}

}  // namespace

int StartUp() {
    int graphicsMode = 0, bufferMode = 0, mouseMode = 1;
    ReadGameConfig(&graphicsMode, &bufferMode, &mouseMode);
    // Must be set before the window exists: WindowProcedure looks at it on every message, and
    // InputStartUp makes the mouse event and buffer only when it is 1.
    cursor.mouseMode = mouseMode;

    plat::SetNormalPriority();

    if (!CreateMainWindow()) {
        return 0;
    }

    DisplayStartUp(graphicsMode, bufferMode);

    LoadSpriteSheet();
    LoadSpriteBank();

    // Needs gameWindow, to which the keyboard and mouse cooperative levels are bound.
    InputStartUp();

    blitEffects.size = 100;
    blitEffects.fx = plat::DDBLTFX_MIRRORLEFTRIGHT;
    lockRecord.size = 108;

    if (plat::DirectSoundCreate(&soundDevice) != plat::DS_OK) {
        FatalError("ERROR: DirectSound Creation");
    }
    if (plat::SoundSetCooperativeLevel(soundDevice, gameWindow, plat::DSSCL_NORMAL) != plat::DS_OK) {
        FatalError("ERROR: Sound Cooperative Level");
    }
    LoadEffects();

    return 1;
}

void ShutDown() {
    // Music: the temporary MIDI file goes and every sequencer device closes.
    std::remove("temp.mid");
    plat::MusicCommand("close all wait", nullptr, 0);

    DisplayShutDown();
    InputShutDown();

    // The null test covers the effects too: a second call, or one before the sound device was
    // made, skips both. The effects go first, while their device still exists.
    if (soundDevice != nullptr) {
        ReleaseEffects();
        plat::SoundDeviceRelease(soundDevice);
        soundDevice = nullptr;
    }

    // Comes after InputShutDown, which has by then released the mouse device that was given this
    // event to signal.
    CloseMouseEvent();
}
